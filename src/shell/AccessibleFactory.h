#pragma once

// Lets screen readers find the program's own widgets as they are meant to
// be read: the console pane's text, and the windows made straight from
// QWidget (Form1 and the splash), which Qt would show as nameless fillers.
// Once, before the first window shows; again does nothing.
void installAccessibleFactory();
