/*
 * Picks and installs the program's interface language. The spoken languages are Russian plus each
 * catalogue compiled into the resource folder. ChooseLanguage picks one from the setting and the
 * system's languages. InstallLanguage first removes the translators it installed before, which it
 * finds by their object name, then installs the program's catalogue and, if asked, Qt's own.
 * Installed remembers the last language installed.
 */
#include "ProgramLanguage.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <QTranslator>

namespace {
// The texts are written in Russian, so this language needs no catalogue and heads the spoken list.
const QString Russian = QStringLiteral("ru");
const QString English = QStringLiteral("en");
const QString Compiled = QStringLiteral(":/i18n/");
// Systems whose readers are better served by Russian than by English.
const QStringList ReadRussian {QStringLiteral("uk"), QStringLiteral("be"), QStringLiteral("kk"), QStringLiteral("c"),
                               QStringLiteral("posix")};
//: The name of the language of this translation, in that language: "English", "Deutsch".
const char* const OwnName = QT_TRANSLATE_NOOP("ProgramLanguage", "Русский");
// This object name marks the translators InstallLanguage creates, so the next call removes those
// and no others.
const QString OurTranslator = QStringLiteral("PeerglowTranslator");
QString Installed = Russian;

// "uk-UA", "uk_UA.UTF-8" and "uk" are all "uk".
QString LanguageCode(const QString& name)
{
    // Scanning stops at the first non-letter: "uk_UA.UTF-8" stops at the underscore and gives
    // "uk"; an empty name gives an empty code.
    qsizetype end = 0;
    while (end < name.size() && name[end].isLetter())
        ++end;
    return name.left(end).toLower();
}

// Ours are compiled in; Qt's own catalogue is looked for beside the program first (the Windows
// build ships it there), then in Qt's folder.
bool Load(QTranslator& translator, const QString& name)
{
    // The first folder whose load succeeds wins, so the resource folder overrides any copy beside
    // the program or in Qt's folder.
    for (const QString& folder : {Compiled, QCoreApplication::applicationDirPath() + QStringLiteral("/translations"),
                                  QLibraryInfo::path(QLibraryInfo::TranslationsPath)})
        if (translator.load(name, folder))
            return true;
    return false;
}
}

QStringList SpokenLanguages()
{
    QStringList spoken {Russian};
    // \w also matches an underscore, so "peerglow_pt_BR.qm" gives the code "pt_BR".
    const QRegularExpression file(QStringLiteral("^peerglow_(\\w+)\\.qm$"));
    for (const QString& name : QDir(Compiled).entryList(QDir::Files, QDir::Name)) {
        const QRegularExpressionMatch match = file.match(name);
        // Russian stays first and is listed only once, even when a catalogue exists for it.
        if (match.hasMatch() && !spoken.contains(match.captured(1)))
            spoken << match.captured(1);
    }
    return spoken;
}

QString LanguageName(const QString& code)
{
    if (code == Russian)
        return QString::fromUtf8(OwnName);
    QTranslator translator;
    // A catalogue that will not load, or an empty translation, leaves the name empty, and the code
    // itself is shown.
    const QString name = translator.load(QStringLiteral("peerglow_") + code, Compiled)
        ? translator.translate("ProgramLanguage", OwnName) : QString();
    return name.isEmpty() ? code : name;
}

QString ChooseLanguage(const QString& setting, const QStringList& systemLanguages, const QStringList& spoken)
{
    // With the list SpokenLanguages gives, an empty setting never matches, so it falls through to
    // the system's languages.
    if (spoken.contains(setting))
        return setting;
    // The first system language that is spoken or read as Russian decides. With ["de-DE", "uk-UA"]
    // and {ru, en} spoken, "de" matches neither and "uk" gives Russian.
    for (const QString& name : systemLanguages) {
        const QString code = LanguageCode(name);
        if (spoken.contains(code))
            return code;
        if (ReadRussian.contains(code))
            return Russian;
    }
    return systemLanguages.isEmpty() ? Russian : English;
}

void InstallLanguage(const QString& language, TQtOwnTexts qtOwn)
{
    QCoreApplication* application = QCoreApplication::instance();
    // A translator is removed from the application before it is deleted.
    for (QTranslator* old : application->findChildren<QTranslator*>(OurTranslator, Qt::FindDirectChildrenOnly)) {
        QCoreApplication::removeTranslator(old);
        delete old;
    }
    QStringList names {QStringLiteral("peerglow_") + language};
    if (qtOwn == TQtOwnTexts::Translated)
        names << QStringLiteral("qtbase_") + language;
    for (const QString& name : names) {
        // Each translator is parented to the application so the next call can find it. One whose
        // catalogue is not found is deleted.
        auto* translator = new QTranslator(application);
        translator->setObjectName(OurTranslator);
        if (Load(*translator, name))
            QCoreApplication::installTranslator(translator);
        else
            delete translator;
    }
    // The language is recorded even when no catalogue loaded.
    Installed = language;
}

QString InstalledLanguage()
{
    return Installed;
}
