#pragma once

#include <QString>
#include <QStringList>

class AddressList;
class PointerSetting;

// The main window's commands on the address lists. Each is a guarded button
// handler: a failing statement is reported with its line and the command
// goes on with the next one.
namespace ListCommands
{

inline const QString kLoadDialogTitle =
    QStringLiteral("Load List(s) - Hold Ctrl to select multiple list files");
inline const QString kSaveDialogTitle = QStringLiteral("Save");
inline const QString kAddOnePrompt = QStringLiteral("Enter email address to add: ");

// One made-up address that comes out invalid (its domain is a single word),
// then two at one domain that has mail exchangers.
inline const QString kSampleAddresses[] = {
    QStringLiteral("someone@nowhere"),
    QStringLiteral("john.smith@gmail.com"),
    QStringLiteral("jane.doe@gmail.com"),
};

// "Load Emails From Text File": appends the chosen files to the to-check list.
void PushButton3_Click(AddressList& ListView1, PointerSetting& pointer);
// Loads `paths` as the files chosen in that dialog are loaded (a drop of files).
void LoadChosenFiles(AddressList& ListView1, PointerSetting& pointer, const QStringList& paths);
// "Save List" under the valid addresses.
void PushButton6_Click(AddressList& ListView2, PointerSetting& pointer);
// "Save List" under the invalid addresses.
void PushButton1_Click(AddressList& ListView3, PointerSetting& pointer);
// "Add One Email". An entry of several lines (pasted) adds one item per
// line that is not empty; the line ends are not part of any item.
void PushButton5_Click(AddressList& ListView1);
// Adds `entry` as that box's entry is added (a drop of text).
void AddEntry(AddressList& ListView1, const QString& entry);
// "Load Sample/Example Emails".
void PushButton7_Click(AddressList& ListView1);

} // namespace ListCommands
