<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="ru">
<context>
    <name>AuthInfo</name>
    <message>
        <source>Получен неверный формат списка сообщений</source>
        <translation>The list of messages came in a wrong format</translation>
    </message>
</context>
<context>
    <name>CheckAppUpdateThread</name>
    <message>
        <source>Не удалось создать папку для %1</source>
        <translation>Could not create a folder for %1</translation>
    </message>
    <message>
        <source>Обновление отклонено: у файла %1 нет подписи (%2)</source>
        <translation>Update refused: file %1 has no signature (%2)</translation>
    </message>
</context>
<context>
    <name>DesktopNotices</name>
    <message>
        <source>Открыть</source>
        <translation>Open</translation>
    </message>
</context>
<context>
    <name>Duration</name>
    <message>
        <source>%1 дн %2 ч</source>
        <translation>%1 d %2 h</translation>
    </message>
    <message>
        <source>%1 ч %2 мин</source>
        <translation>%1 h %2 min</translation>
    </message>
    <message>
        <source>%1 мин</source>
        <translation>%1 min</translation>
    </message>
    <message>
        <source>меньше минуты</source>
        <translation>under a minute</translation>
    </message>
</context>
<context>
    <name>FileIO</name>
    <message>
        <source>Не удалось записать файл &quot;%1&quot;: %2</source>
        <translation>Could not write the file &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>Не удалось открыть файл &quot;%1&quot;: %2</source>
        <translation>Could not open the file &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>не удалось создать папку</source>
        <translation>could not create the folder</translation>
    </message>
</context>
<context>
    <name>HistoryChart</name>
    <message>
        <source>пн</source>
        <translation>Mon</translation>
    </message>
    <message>
        <source>вт</source>
        <translation>Tue</translation>
    </message>
    <message>
        <source>ср</source>
        <translation>Wed</translation>
    </message>
    <message>
        <source>чт</source>
        <translation>Thu</translation>
    </message>
    <message>
        <source>пт</source>
        <translation>Fri</translation>
    </message>
    <message>
        <source>сб</source>
        <translation>Sat</translation>
    </message>
    <message>
        <source>вс</source>
        <translation>Sun</translation>
    </message>
    <message>
        <source>Загрузка...</source>
        <translation>Loading...</translation>
    </message>
    <message>
        <source>Последние 7 дней</source>
        <translation>Last 7 days</translation>
    </message>
    <message>
        <source>с компьютера</source>
        <translation>desktop</translation>
    </message>
    <message>
        <source>с телефона</source>
        <translation>mobile</translation>
    </message>
    <message>
        <source>Самый долгий сеанс: </source>
        <translation>Longest session: </translation>
    </message>
    <message>
        <source>Когда обычно в сети (30 дней)</source>
        <translation>Usually online (30 days)</translation>
    </message>
    <message>
        <source>Пока нет данных</source>
        <translation>No data yet</translation>
    </message>
</context>
<context>
    <name>HistoryStore</name>
    <message>
        <source>История: %1</source>
        <translation>History: %1</translation>
    </message>
</context>
<context>
    <name>LastSeen</name>
    <message>
        <source>сегодня</source>
        <translation>today</translation>
    </message>
    <message>
        <source>вчера</source>
        <translation>yesterday</translation>
    </message>
    <message>
        <source>только что</source>
        <translation>last seen just now</translation>
    </message>
    <message numerus="yes">
        <source>%n минут назад</source>
        <translation>
            <numerusform>last seen %n minute ago</numerusform>
            <numerusform>last seen %n minutes ago</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 в %2</source>
        <translation>last seen %1 at %2</translation>
    </message>
    <message>
        <source>был(а) недавно</source>
        <translation>last seen recently</translation>
    </message>
    <message>
        <source>был(а) на этой неделе</source>
        <translation>last seen this week</translation>
    </message>
    <message>
        <source>был(а) в этом месяце</source>
        <translation>last seen this month</translation>
    </message>
    <message>
        <source>был(а) давно</source>
        <translation>last seen a long time ago</translation>
    </message>
    <message>
        <source>Заходил(а) с мобильной версии сайта</source>
        <translation>Last visited from the mobile site</translation>
    </message>
    <message>
        <source>Заходил(а) с iPhone</source>
        <translation>Last visited from an iPhone</translation>
    </message>
    <message>
        <source>Заходил(а) с iPad</source>
        <translation>Last visited from an iPad</translation>
    </message>
    <message>
        <source>Заходил(а) с Android</source>
        <translation>Last visited from Android</translation>
    </message>
    <message>
        <source>Заходил(а) с Windows Phone</source>
        <translation>Last visited from Windows Phone</translation>
    </message>
    <message>
        <source>Заходил(а) с Windows</source>
        <translation>Last visited from Windows</translation>
    </message>
    <message>
        <source>Заходил(а) с полной версии сайта</source>
        <translation>Last visited from the full site</translation>
    </message>
</context>
<context>
    <name>Notices</name>
    <message>
        <source> и </source>
        <translation> and </translation>
    </message>
    <message>
        <source>В списке нет пользователей</source>
        <translation>Nobody in the list</translation>
    </message>
    <message>
        <source>Онлайн никого нет</source>
        <translation>Nobody is online</translation>
    </message>
    <message numerus="yes">
        <source>%n пользователей онлайн</source>
        <translation>
            <numerusform>%n person online</numerusform>
            <numerusform>%n people online</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 теперь онлайн</source>
        <translation>
            <numerusform>%1 is now online</numerusform>
            <numerusform>%1 are now online</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 больше не онлайн</source>
        <translation>
            <numerusform>%1 is no longer online</numerusform>
            <numerusform>%1 are no longer online</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>PresenceClock</name>
    <message>
        <source> (не было %1)</source>
        <translation> (away %1)</translation>
    </message>
    <message>
        <source> (в сети %1)</source>
        <translation> (online %1)</translation>
    </message>
</context>
<context>
    <name>ProgramLanguage</name>
    <message>
        <source>Русский</source>
        <extracomment>The name of the language of this translation, in that language: &quot;English&quot;, &quot;Deutsch&quot;.</extracomment>
        <translation>English</translation>
    </message>
</context>
<context>
    <name>SecretKeeper</name>
    <message>
        <source>Ключи хранятся в файле: хранилище паролей недоступно</source>
        <translation>Keys are kept in a file: the password store is unavailable</translation>
    </message>
</context>
<context>
    <name>SignedUpdate</name>
    <message>
        <source>Обновление отклонено: </source>
        <translation>Update refused: </translation>
    </message>
    <message>
        <source>у файла %1 нет подписи</source>
        <translation>file %1 has no signature</translation>
    </message>
    <message>
        <source>подпись файла %1 не читается</source>
        <translation>the signature of file %1 cannot be read</translation>
    </message>
    <message>
        <source>файл %1 подписан чужим ключом</source>
        <translation>file %1 is signed with someone else&apos;s key</translation>
    </message>
    <message>
        <source>подпись файла %1 не сходится с файлом</source>
        <translation>the signature of file %1 does not match the file</translation>
    </message>
    <message>
        <source>подпись файла %1 дана другому файлу</source>
        <translation>the signature of file %1 was made for another file</translation>
    </message>
    <message>
        <source>В программе нет ключа для проверки обновлений: обновления не принимаются</source>
        <translation>The program has no key to check updates with: no update is accepted</translation>
    </message>
    <message>
        <source>Ключ для проверки обновлений испорчен: обновления не принимаются</source>
        <translation>The key to check updates with is damaged: no update is accepted</translation>
    </message>
    <message>
        <source>в нём нет ни одного файла</source>
        <translation>it names no file</translation>
    </message>
    <message>
        <source>файл %1 из версии %2, остальные из версии %3</source>
        <translation>file %1 is from version %2, the others from version %3</translation>
    </message>
    <message>
        <source>версия %1 не новее установленной %2</source>
        <translation>version %1 is not newer than the installed %2</translation>
    </message>
</context>
<context>
    <name>StartUp</name>
    <message>
        <source>Ошибка</source>
        <translation>Error</translation>
    </message>
</context>
<context>
    <name>TAboutForm</name>
    <message>
        <source>О программе</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Версия </source>
        <translation>Version </translation>
    </message>
    <message>
        <source>Идентификатор программы</source>
        <translation>Installation ID</translation>
    </message>
    <message>
        <source>Сайт программы</source>
        <translation>Program website</translation>
    </message>
    <message>
        <source>Страница ВКонтакте</source>
        <translation>VK page</translation>
    </message>
    <message>
        <source>Закрыть</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>TAccountSession</name>
    <message>
        <source>Для входа через VK ID укажите ID приложения и адрес возврата в настройках</source>
        <translation>To sign in with VK ID, enter the app ID and the redirect address in the settings</translation>
    </message>
    <message>
        <source>Не удалось открыть окно входа: </source>
        <translation>Could not open the sign-in window: </translation>
    </message>
    <message>
        <source>Аккаунт отключён: он был подключён для другого API ВКонтакте. Подключите его снова.</source>
        <translation>The account was disconnected: it was connected for another VK API. Connect it again.</translation>
    </message>
    <message>
        <source>Адрес возврата не от этого входа: подключите аккаунт снова</source>
        <translation>The redirect address is not from this sign-in: connect the account again</translation>
    </message>
    <message>
        <source>Не удалось войти через VK ID: </source>
        <translation>Could not sign in with VK ID: </translation>
    </message>
    <message>
        <source>Сеанс VK ID закончился: подключите аккаунт снова</source>
        <translation>The VK ID session has ended: connect the account again</translation>
    </message>
    <message>
        <source>Ожидание хранилища паролей...</source>
        <translation>Waiting for the password store...</translation>
    </message>
</context>
<context>
    <name>TAddForm</name>
    <message>
        <source>Добавление пользователя</source>
        <translation>Add a person</translation>
    </message>
    <message>
        <source>Ссылка на страницу или id пользователя:</source>
        <translation>Link to the page or the user id:</translation>
    </message>
    <message>
        <source>Ошибка</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Добавить</source>
        <translation>Add</translation>
    </message>
</context>
<context>
    <name>TBrowserForm</name>
    <message>
        <source>Подключение профайла</source>
        <translation>Connect account</translation>
    </message>
</context>
<context>
    <name>THistoryForm</name>
    <message>
        <source>История: %1</source>
        <translation>History: %1</translation>
    </message>
    <message>
        <source>Сохранить в CSV...</source>
        <translation>Save as CSV...</translation>
    </message>
    <message>
        <source>Закрыть</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Сохранение истории</source>
        <translation>Save history</translation>
    </message>
</context>
<context>
    <name>TLoginPasteForm</name>
    <message>
        <source>Подключение профайла</source>
        <translation>Connect account</translation>
    </message>
    <message>
        <source>Адрес из браузера</source>
        <translation>Address from the browser</translation>
    </message>
    <message>
        <source>Открыть страницу входа ещё раз</source>
        <translation>Open the sign-in page again</translation>
    </message>
    <message>
        <source>Если браузер не открылся, откройте в нём этот адрес:</source>
        <translation>If the browser did not open, open this address in it:</translation>
    </message>
    <message>
        <source>Страница входа ВКонтакте открыта в вашем браузере. Войдите и разрешите доступ. Браузер перейдёт на адрес, который начинается с %1: скопируйте его из адресной строки целиком и вставьте сюда.</source>
        <translation>The VK sign-in page is open in your browser. Sign in and allow access. The browser then goes to an address that begins with %1: copy it whole from the address bar and paste it here.</translation>
    </message>
    <message>
        <source>Это не тот адрес: он должен начинаться с </source>
        <translation>This is not the right address: it must begin with </translation>
    </message>
    <message>
        <source>Подключить</source>
        <translation>Connect</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>TMainForm</name>
    <message>
        <source>Подключение...</source>
        <translation>Connecting...</translation>
    </message>
    <message>
        <source>Подключение аккаунта ВКонтакте позволяет видеть статусы скрытых пользователей.</source>
        <translation>With a VK account connected you see the state of people who hide it.</translation>
    </message>
    <message>
        <source>Спрятать</source>
        <translation>Hide</translation>
    </message>
    <message>
        <source>Выход</source>
        <translation>Sign out</translation>
    </message>
    <message>
        <source>Подключить аккаунт</source>
        <translation>Connect account</translation>
    </message>
    <message>
        <source>Люди</source>
        <translation>People</translation>
    </message>
    <message>
        <source>Сообщения</source>
        <translation>Messages</translation>
    </message>
    <message>
        <source>Добавить в список...</source>
        <translation>Add to list...</translation>
    </message>
    <message>
        <source>Сайт программы</source>
        <translation>Program website</translation>
    </message>
    <message>
        <source>Страница ВКонтакте</source>
        <translation>VK page</translation>
    </message>
    <message>
        <source>Настройки</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Проверить сообщения</source>
        <translation>Check messages</translation>
    </message>
    <message>
        <source>Добавить...</source>
        <translation>Add...</translation>
    </message>
    <message>
        <source>Удалить</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>Настройки...</source>
        <translation>Settings...</translation>
    </message>
    <message>
        <source>Выйти из программы</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>Показать окно</source>
        <translation>Show window</translation>
    </message>
    <message>
        <source>О программе</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Перейти на страницу</source>
        <translation>Go to page</translation>
    </message>
    <message>
        <source>Отправить сообщение...</source>
        <translation>Send a message...</translation>
    </message>
    <message>
        <source>Обновить список</source>
        <translation>Refresh list</translation>
    </message>
    <message>
        <source>Проверить обновления</source>
        <translation>Check for updates</translation>
    </message>
    <message>
        <source>Переименовать...</source>
        <translation>Rename...</translation>
    </message>
    <message>
        <source>Поддержать развитие проекта...</source>
        <translation>Support the project...</translation>
    </message>
    <message>
        <source>Подключить аккаунт...</source>
        <translation>Connect account...</translation>
    </message>
    <message>
        <source>Программа была обновлена до версии %1 :)</source>
        <translation>The program has been updated to version %1 :)</translation>
    </message>
    <message>
        <source>Скрыть окно</source>
        <translation>Hide window</translation>
    </message>
    <message>
        <source>Показывать длительность</source>
        <translation>Show durations</translation>
    </message>
    <message>
        <source>Нет ключа доступа: укажите его в &lt;a href=&quot;settings&quot;&gt;настройках&lt;/a&gt; или подключите аккаунт.</source>
        <translation>No access key: enter one in the &lt;a href=&quot;settings&quot;&gt;settings&lt;/a&gt; or connect an account.</translation>
    </message>
    <message>
        <source>История...</source>
        <translation>History...</translation>
    </message>
    <message>
        <source>Уведомления</source>
        <translation>Notifications</translation>
    </message>
    <message>
        <source>Обо всём</source>
        <translation>About everything</translation>
    </message>
    <message>
        <source>Только о появлении в сети</source>
        <translation>Only when they come online</translation>
    </message>
    <message>
        <source>Не уведомлять</source>
        <translation>None</translation>
    </message>
    <message>
        <source>Проблема</source>
        <translation>Problem</translation>
    </message>
    <message>
        <source>Нельзя добавить больше %1 пользователей. Сначала удалите кого-нибудь.</source>
        <translation>You cannot add more than %1 people. Remove someone first.</translation>
    </message>
    <message>
        <source>Переименование</source>
        <translation>Rename</translation>
    </message>
    <message>
        <source>Имя в списке</source>
        <translation>Name in the list</translation>
    </message>
    <message>
        <source>Проверка обновлений</source>
        <translation>Update check</translation>
    </message>
    <message>
        <source>Вы используете последнюю версию программы</source>
        <translation>You are using the latest version of the program</translation>
    </message>
    <message>
        <source>Новая версия программы загружена и установлена!<byte value="xd"/>
Для применения изменений требуется перезапуск программы.<byte value="xd"/>
<byte value="xd"/>
Перезапустить программу сейчас?</source>
        <translation>A new version of the program has been downloaded and installed!<byte value="xd"/>
The program must restart for the changes to take effect.<byte value="xd"/>
<byte value="xd"/>
Restart the program now?</translation>
    </message>
    <message>
        <source>Ошибка при проверке обновлений</source>
        <translation>Update check failed</translation>
    </message>
    <message>
        <source>Не удалось проверить обновления программы :(<byte value="xd"/>
%1<byte value="xd"/>
<byte value="xd"/>
Попробуйте повторить попытку позже.</source>
        <translation>Could not check for program updates :(<byte value="xd"/>
%1<byte value="xd"/>
<byte value="xd"/>
Please try again later.</translation>
    </message>
    <message>
        <source>Войдите через VK ID, чтобы видеть, кто из списка онлайн.</source>
        <translation>Sign in with VK ID to see who on your list is online.</translation>
    </message>
    <message>
        <source>Чтобы следить за людьми, нужен доступ к API ВКонтакте: войдите через VK ID с ID своего приложения или укажите сервисный ключ.&lt;br&gt;&lt;a href=&quot;settings&quot;&gt;Открыть параметры API&lt;/a&gt;</source>
        <translation>To watch people, the program needs access to the VK API: sign in with VK ID using your own application&apos;s ID, or enter a service key.&lt;br&gt;&lt;a href=&quot;settings&quot;&gt;Open the API settings&lt;/a&gt;</translation>
    </message>
    <message>
        <source>Войти через VK ID</source>
        <translation>Sign in with VK ID</translation>
    </message>
</context>
<context>
    <name>TPollingCycle</name>
    <message>
        <source>Нет ключа доступа: подключите аккаунт или укажите сервисный ключ в настройках</source>
        <translation>No access key: connect an account or enter a service key in the settings</translation>
    </message>
</context>
<context>
    <name>TSettingsForm</name>
    <message>
        <source>Настройки</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Загружать при входе в систему</source>
        <translation>Start when I log in</translation>
    </message>
    <message>
        <source>Сворачивать окно при нажатии на кнопку закрытия</source>
        <translation>Minimize the window when its close button is pressed</translation>
    </message>
    <message>
        <source>Показывать уведомления:</source>
        <translation>Show notifications:</translation>
    </message>
    <message>
        <source>Когда кто-то становится онлайн</source>
        <translation>When someone comes online</translation>
    </message>
    <message>
        <source>Когда кто-то выходит из онлайн</source>
        <translation>When someone goes offline</translation>
    </message>
    <message>
        <source>Проигрывать звуковой сигнал при уведомлениях</source>
        <translation>Play a sound with notifications</translation>
    </message>
    <message>
        <source>Интервал опроса сайта, сек</source>
        <translation>Check the site every</translation>
    </message>
    <message>
        <source>Не меняйте, если не знаете, зачем это</source>
        <translation>Don&apos;t change this unless you know why</translation>
    </message>
    <message>
        <source>сек.</source>
        <translation>sec.</translation>
    </message>
    <message>
        <source>Язык</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>Как в системе</source>
        <translation>As the system</translation>
    </message>
    <message>
        <source>Язык сменится при следующем запуске программы</source>
        <translation>The language changes when the program next starts</translation>
    </message>
    <message>
        <source>Подключаться через прокси-сервер</source>
        <translation>Connect through a proxy server</translation>
    </message>
    <message>
        <source>Параметры прокси</source>
        <translation>Proxy</translation>
    </message>
    <message>
        <source>Сервер</source>
        <translation>Server</translation>
    </message>
    <message>
        <source>Порт</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>Имя пользователя</source>
        <translation>User name</translation>
    </message>
    <message>
        <source>Пароль</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>Использовать современный API ВКонтакте</source>
        <translation>Use today&apos;s VK API</translation>
    </message>
    <message>
        <source>Параметры API</source>
        <translation>API</translation>
    </message>
    <message>
        <source>ID приложения</source>
        <translation>App ID</translation>
    </message>
    <message>
        <source>Адрес возврата</source>
        <translation>Redirect address</translation>
    </message>
    <message>
        <source>Сервисный ключ</source>
        <translation>Service key</translation>
    </message>
    <message>
        <source>Как создать приложение</source>
        <translation>How to create an app</translation>
    </message>
    <message>
        <source>Проверить</source>
        <translation>Check</translation>
    </message>
    <message>
        <source>Сохранить</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Введите сервисный ключ, чтобы проверить его</source>
        <translation>Enter a service key to check it</translation>
    </message>
    <message>
        <source>Проверка...</source>
        <translation>Checking...</translation>
    </message>
</context>
<context>
    <name>TVKUserListBox</name>
    <message>
        <source>Добавьте хотя бы одного пользователя в список.</source>
        <translation>Add at least one person to the list.</translation>
    </message>
    <message>
        <source>Список пользователей</source>
        <translation>List of people</translation>
    </message>
</context>
<context>
    <name>UpdateAnswer</name>
    <message>
        <source>Сервер обновлений предложил загрузку не по HTTPS: %1</source>
        <translation>The update server offered a download not over HTTPS: %1</translation>
    </message>
    <message>
        <source>Сервер обновлений предложил недопустимый файл: %1</source>
        <translation>The update server offered a file that is not allowed: %1</translation>
    </message>
</context>
<context>
    <name>UserRowPainter</name>
    <message>
        <source>Обновление...</source>
        <translation>Updating...</translation>
    </message>
    <message>
        <source>[страница скрыта]</source>
        <translation>[page hidden]</translation>
    </message>
    <message>
        <source>[страница удалена]</source>
        <translation>[page deleted]</translation>
    </message>
    <message>
        <source>[страница заблокирована]</source>
        <translation>[page blocked]</translation>
    </message>
    <message>
        <source>Онлайн</source>
        <translation>Online</translation>
    </message>
    <message>
        <source>, с телефона</source>
        <translation>, on mobile</translation>
    </message>
</context>
<context>
    <name>UsersAnswer</name>
    <message>
        <source>Это не страница пользователя ВКонтакте либо сайт дает неверный ответ</source>
        <translation>This is not a VK user page, or the site gives a wrong answer</translation>
    </message>
    <message>
        <source>Неправильный адрес пользователя</source>
        <translation>Wrong user address</translation>
    </message>
    <message>
        <source>Сайт не прислал данных о пользователе</source>
        <translation>The site sent no data about the user</translation>
    </message>
</context>
<context>
    <name>VKHttp</name>
    <message>
        <source>Ответ сервера слишком велик</source>
        <translation>The server&apos;s answer is too large</translation>
    </message>
    <message>
        <source>Не удалось сохранить ответ сервера</source>
        <translation>Could not save the server&apos;s answer</translation>
    </message>
    <message>
        <source>Такая страница не найдена на сайте</source>
        <translation>No such page on the site</translation>
    </message>
    <message>
        <source>На сервере произошел сбой</source>
        <translation>The server failed</translation>
    </message>
    <message>
        <source>Проблема с интернет-подключением либо сайт сейчас недоступен</source>
        <translation>A problem with the internet connection, or the site is unavailable now</translation>
    </message>
    <message>
        <source>Не удалось подключиться к сайту. Проверьте подключение к интернету или попробуйте позже</source>
        <translation>Could not connect to the site. Check your internet connection or try again later</translation>
    </message>
    <message>
        <source>Сайт не отвечает. Возможно, ваш антивирус или брандмауэр блокирует программу</source>
        <translation>The site does not answer. Your antivirus or firewall may be blocking the program</translation>
    </message>
</context>
<context>
    <name>VKUser</name>
    <message>
        <source>Такого пользователя не существует</source>
        <translation>There is no such user</translation>
    </message>
</context>
<context>
    <name>VkIdLogin</name>
    <message>
        <source>VK ID не выдал ключ доступа</source>
        <translation>VK ID gave no access key</translation>
    </message>
</context>
</TS>
