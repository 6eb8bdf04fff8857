#include "shell/AccessibleFactory.h"
#include "shell/CloseRequestWatch.h"
#include "shell/Form1.h"
#include "shell/Main.h"
#include "shell/QtDialogs.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    setProgramIdentity();
    installAccessibleFactory();
    const CloseRequestWatch closeWatch;
    QtDialogs dialogs;
    const ScopedOverride<Dialogs*> realDialogs(Dialogs::active(), &dialogs);

    Form1 window;
    dialogs.setParentWindow(&window);
    window.Form_Load();
    window.show();
    return app.exec();
}
