#pragma once

#include <QString>
#include <QStringList>

// The program's texts are written in Russian; each translations/peerglow_<code>.ts compiled in
// gives another language.

// The languages the program speaks by their codes: Russian first, then each it has a translation of.
QStringList SpokenLanguages();
// A spoken language's own name ("Русский", "English"), as its translation gives it.
QString LanguageName(const QString& code);

// The language to speak: the setting when the program speaks it (empty means as the system),
// else the first of the system's interface languages (most wanted first, as QLocale::uiLanguages
// gives them) that the program speaks. Ukrainian, Belarusian and Kazakh readers, and a system with
// no language chosen (the C locale), get Russian; any other language English.
QString ChooseLanguage(const QString& setting, const QStringList& systemLanguages, const QStringList& spoken);

// The program's texts in that language, in place of those installed before; Qt's own (its
// dialogs' buttons, its error messages) too, unless they are to stay as Qt writes them.
enum class TQtOwnTexts { Translated, AsWritten };
void InstallLanguage(const QString& language, TQtOwnTexts qtOwn = TQtOwnTexts::Translated);
// The language installed last: Russian until one is.
QString InstalledLanguage();
