#include "QtDialogs.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace
{

QString titleOrProgram(const QString& title)
{
    return title.isEmpty() ? Dialogs::kProgramTitle : title;
}

QMessageBox::Icon toQt(Dialogs::Icon icon)
{
    switch (icon) {
    case Dialogs::Icon::Information:
        return QMessageBox::Information;
    case Dialogs::Icon::Exclamation:
        return QMessageBox::Warning;
    case Dialogs::Icon::Critical:
        return QMessageBox::Critical;
    case Dialogs::Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

Dialogs::Answer QtDialogs::message(const QString& text, const QString& title, Buttons buttons,
                                   Icon icon)
{
    const auto standard =
        buttons == Buttons::YesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok;
    QMessageBox box(toQt(icon), titleOrProgram(title), text, standard, m_parent);
    // The report's text carries lone carriage returns as line breaks.
    box.setTextFormat(Qt::PlainText);
    const int reply = box.exec();
    if (buttons == Buttons::Ok)
        return Answer::Ok;
    return reply == QMessageBox::Yes ? Answer::Yes : Answer::No;
}

QString QtDialogs::input(const QString& prompt, const QString& title)
{
    bool ok = false;
    const QString text = QInputDialog::getText(m_parent, titleOrProgram(title), prompt,
                                               QLineEdit::Normal, QString(), &ok);
    return ok ? text : QString();
}

QStringList QtDialogs::openFiles(const QString& title, const QStringList& filters)
{
    return QFileDialog::getOpenFileNames(m_parent, title, QString(),
                                         filters.join(QStringLiteral(";;")));
}

QString QtDialogs::saveFile(const QString& title, const QStringList& filters)
{
    // The command asks its own overwrite question.
    return QFileDialog::getSaveFileName(m_parent, title, QString(),
                                        filters.join(QStringLiteral(";;")), nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}
