/*
 * Chooses a language from the saved setting (when settings exist yet), the system's preferred
 * languages and the program's own, then installs it.
 */
#include "QtTexts.h"

#include "app/ProgramObjects.h"
#include "support/ProgramLanguage.h"
#include "support/ProgramSettings.h"

#include <QLocale>

void InstallQtTexts()
{
    const QString setting = Settings ? Settings->Language() : QString();
    InstallLanguage(ChooseLanguage(setting, QLocale::system().uiLanguages(), SpokenLanguages()));
}
