#pragma once

// The program's texts and Qt's own (an edit box's context menu, the buttons of its standard
// dialogs) in the language the settings and the system choose. Where Qt has no translation for
// it, Qt's texts stay English.
void InstallQtTexts();
