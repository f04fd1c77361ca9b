#pragma once

// Qt's own texts (an edit box's context menu, the buttons of its standard dialogs, the tab
// scroller's names) in the program's language: Qt's translation, from the folder "translations"
// beside the program (the Windows build) or Qt's own folder of them. Nothing happens when neither
// has it: Qt then speaks English.
void InstallQtTexts();
