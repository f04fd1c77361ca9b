<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU" sourcelanguage="ru">
<context>
    <name>LastSeen</name>
    <message numerus="yes">
        <source>%n минут назад</source>
        <translation>
            <numerusform>%n минуту назад</numerusform>
            <numerusform>%n минуты назад</numerusform>
            <numerusform>%n минут назад</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>Notices</name>
    <message numerus="yes">
        <source>%n пользователей онлайн</source>
        <translation>
            <numerusform>%n пользователь онлайн</numerusform>
            <numerusform>%n пользователя онлайн</numerusform>
            <numerusform>%n пользователей онлайн</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 теперь онлайн</source>
        <translation>
            <numerusform>%1 теперь онлайн</numerusform>
            <numerusform>%1 теперь онлайн</numerusform>
            <numerusform>%1 теперь онлайн</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 больше не онлайн</source>
        <translation>
            <numerusform>%1 больше не онлайн</numerusform>
            <numerusform>%1 больше не онлайн</numerusform>
            <numerusform>%1 больше не онлайн</numerusform>
        </translation>
    </message>
</context>
</TS>
