/* A sample skin for Quillon: a Qt style sheet.
   To use it, put the folder "x" with this file beside the quillon program.
   Sizes and fonts are left alone: the window's layout is fixed. */

QPushButton {
    background-color: #2f5d8a;
    color: #ffffff;
    border: 1px solid #1f3f5e;
    border-radius: 3px;
}
QPushButton:hover { background-color: #3b72a8; }
QPushButton:pressed { background-color: #1f3f5e; }
QPushButton:focus { border-color: #f2b134; }

QGroupBox { color: #1f3f5e; }

QTreeView, QPlainTextEdit, QLineEdit {
    background-color: #fbfcfd;
    border: 1px solid #9fb3c8;
    selection-background-color: #3b72a8;
    selection-color: #ffffff;
}
QHeaderView::section {
    background-color: #dde6ef;
    color: #1f3f5e;
    border: none;
    border-right: 1px solid #9fb3c8;
    padding: 2px 4px;
}
