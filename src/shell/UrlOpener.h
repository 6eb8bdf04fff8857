#pragma once

#include "base/ScopedOverride.h"

#include <QUrl>

// Opens a page in the user's web browser without waiting for it; behind a
// seam so that tests never open a browser.
class UrlOpener
{
public:
    virtual ~UrlOpener() = default;
    virtual bool openUrl(const QUrl& url) = 0;

    static UrlOpener& current() { return *active().get(); }
    // The opener in use; the desktop's own unless a test overrides it.
    static Overridable<UrlOpener*>& active();
};
