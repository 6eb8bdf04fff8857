/* A sample skin for Quillon: a Qt style sheet.
   To use it, put the folder "x" with this file beside the quillon program.
   Sizes and fonts are left alone: the window's layout is fixed.
   Every rule that sets a background sets the text colour too, and the
   other way round, so the skin reads the same on light and dark desktops. */

Form1, QGroupBox {
    background-color: #e9eef3;
    color: #1f3f5e;
}

QPushButton {
    background-color: #2f5d8a;
    color: #ffffff;
    border: 1px solid #1f3f5e;
    border-radius: 3px;
}
QPushButton:hover { background-color: #3b72a8; }
QPushButton:pressed { background-color: #1f3f5e; }
QPushButton:focus { border-color: #f2b134; }

/* The three lists, the wait box and the console pane. */
QTableView, QLineEdit, ConsoleView {
    background-color: #fbfcfd;
    color: #1b1b1b;
    border: 1px solid #9fb3c8;
    selection-background-color: #2f5d8a;
    selection-color: #ffffff;
}
QHeaderView::section {
    background-color: #dde6ef;
    color: #1f3f5e;
    border: none;
    border-right: 1px solid #9fb3c8;
    padding: 2px 4px;
}
