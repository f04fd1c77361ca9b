#pragma once

// A login page whose one button fills the page and sends the form to /login.
inline constexpr char FakeLoginPage[] = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Вход</title></head>
<body style="margin:0">
<form action="/login" method="get">
<input type="hidden" name="email" value="user@example.org">
<input type="hidden" name="pass" value="secret">
<button type="submit" style="position:fixed;left:0;top:0;width:100%;height:100%;font-size:28px">Войти</button>
</form>
</body></html>)";
