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

// The file dialogs' filters. In Qt's own dialog "*.*" matches only names
// with a dot, on Windows too (only Windows' native dialog reads it as every
// file), so "All Files (*.*)" would hide a list saved as "valid". Each filter
// keeps the text the user sees and carries the patterns the dialog uses as a
// last group, hidden by kFilterOptions, where "*.*" becomes "*".
constexpr auto kFilterOptions = QFileDialog::HideNameFilterDetails;

QString dialogFilters(const QStringList& filters)
{
    QStringList withPatterns;
    for (const QString& filter : filters) {
        const qsizetype open = filter.lastIndexOf(QLatin1Char('('));
        const bool grouped = open >= 0 && filter.endsWith(QLatin1Char(')'));
        QStringList patterns =
            (grouped ? filter.sliced(open + 1, filter.size() - open - 2) : filter)
                .split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (QString& pattern : patterns) {
            if (pattern == QLatin1String("*.*"))
                pattern = QStringLiteral("*");
        }
        withPatterns << filter + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
                            QLatin1Char(')');
    }
    return withPatterns.join(QStringLiteral(";;"));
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
    return QFileDialog::getOpenFileNames(m_parent, title, QString(), dialogFilters(filters),
                                         nullptr, kFilterOptions);
}

QString QtDialogs::saveFile(const QString& title, const QStringList& filters)
{
    // The command asks its own overwrite question.
    return QFileDialog::getSaveFileName(m_parent, title, QString(), dialogFilters(filters), nullptr,
                                        kFilterOptions | QFileDialog::DontConfirmOverwrite);
}
