/*
 * Builds the session and account rows of the endpoint table. Each EndpointCase gives the method,
 * percent-encoded path, query, content type and body the fake server must see. It also gives a
 * call that runs one ApiClient method and maps the result to one line of text, and the replies
 * with the line each must yield. The helpers fields, listOf, pageOf, asText and done, plus
 * shownLogin and shownRaw here, turn records, lists and variants into that text. kId and kOrg
 * contain '?' and '/', so rows that use them check that these are encoded as %3F and %2F in the
 * path.
 */
#pragma once

// Sign-in, session, the user's own two-step verification, organisations and users.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <variant>

#include "api/endpoint_case.h"
#include "models/models_admin.h"

// A small archive to restore, made once.
inline QString restoreFile()
{
    // A function-local static, so the directory and its file last until the program exits and
    // every restore case uploads the same archive.
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("velt_backup.zip"));
    // The exists check skips rewriting the file on later calls.
    if (!QFile::exists(path)) {
        QFile file(path);
        // If the file cannot be opened, the path is still returned, and the restore call then
        // finds no file there.
        if (file.open(QIODevice::WriteOnly))
            file.write("PK-ARCHIVE");
    }
    return path;
}

// The success alternative shows its token, and any other result is read as the MFA alternative
// through std::get.
inline QString shownLogin(const LoginResult &result)
{
    if (const auto *success = std::get_if<LoginSuccess>(&result))
        return QStringLiteral("token ") + success->accessToken;
    return QStringLiteral("second step ") + std::get<LoginMfaRequired>(result).mfaToken;
}

// A JSON body is shown compact with no tag, text gets a "text " prefix and an absent body shows as
// "none". For example, a 404 with {"detail":"x"} becomes 404 {"detail":"x"}.
inline QString shownRaw(const RawResponse &response)
{
    QString body = QStringLiteral("none");
    if (const auto *json = std::get_if<Json>(&response.body))
        body = shown(*json);
    else if (const auto *text = std::get_if<QString>(&response.body))
        body = QStringLiteral("text ") + *text;
    return QString::number(response.statusCode) + u' ' + body;
}

// Besides the wire checks, these rows show which calls turn bad replies into a default instead of
// a failure. demoBanner gives a disabled banner ("false none") for a 404, a wrong type, an array
// or a torn body. serverVersion gives none for a non-text version or an error status. healthCheck
// is true only for an empty 200, and false even when the server never answers.
inline QList<EndpointCase> sessionAndAccountCases()
{
    const FakeAnswer fullBanner = ok(R"({"enabled":true,"purge_interval_hours":4})");
    // The banner reply limited to all but its last five wire bytes, so its body arrives
    // incomplete.
    const FakeAnswer tornBanner = fullBanner.droppedAfter(fullBanner.wireBytes().size() - 5);
    // Shows enabled, then the interval. 4.7 hours appears as "4", with the fraction dropped, and a
    // missing interval appears as none.
    const auto banner = fields(&DemoBanner::enabled, &DemoBanner::purgeIntervalHours);
    // dppHost is optional, so a missing one shows as none, as in "1 Acme none".
    const auto organisation =
        fields(&Organisation::id, &Organisation::name, &Organisation::dppHost);
    const auto user = fields(&UserPublic::id, &UserPublic::displayName, &UserPublic::isActive);
    // The raw string spans two lines, but the line break falls between JSON tokens, so the text
    // stays valid. The three users cover no full_name, a full_name, and is_active false.
    const char *users = R"([{"id":1,"email":"a@x.org"},{"id":2,"email":"b@x.org",
        "full_name":"Bo"},{"id":3,"email":"c@x.org","is_active":false}])";
    // The login form escapes '@' as %40 and '&' as %26 and writes the space as '+'. The visitor
    // session and the GET rows expect no content type and no body, while verify2sv and the other
    // posts send application/json. An array where me expects a record is a TypeError.
    return {
        // --- Sign-in and session ------------------------------------------------------
        {"login",
         "POST",
         "/api/v1/login/access-token",
         "",
         "application/x-www-form-urlencoded",
         "username=a%40x.org&password=p+w%26&grant_type=password",
         [](const ApiClient &c) { return c.login("a@x.org", "p w&").map(shownLogin); },
         {{"token", ok(R"({"access_token":"A"})"), "token A"},
          {"second step", ok(R"({"mfa_required":true,"mfa_token":"M"})"), "second step M"},
          {"wrong password", FakeAnswer::json(401, R"({"detail":"Incorrect email or password"})"),
           "ApiException 401 Incorrect email or password"}}},
        {"verify2sv",
         "POST",
         "/api/v1/login/2sv-verify",
         "",
         kJson,
         R"({"mfa_token":"M","code":"123456"})",
         [](const ApiClient &c) { return c.verify2sv("M", "123456"); },
         {{"token", ok(R"({"access_token":"A"})"), "A"},
          {"wrong code", FakeAnswer::json(400, R"({"detail":"Invalid code"})"),
           "ApiException 400 Invalid code"}}},
        {"visitorSession",
         "POST",
         "/api/v1/demo/visitor-session",
         "",
         "",
         "",
         [](const ApiClient &c) { return c.visitorSession(); },
         {{"token", ok(R"({"access_token":"V"})"), "V"}}},
        {"demoBanner",
         "GET",
         "/api/v1/demo/banner",
         "",
         "",
         "",
         [=](const ApiClient &c) { return c.demoBanner().map(banner); },
         {{"enabled", ok(R"({"enabled":true,"purge_interval_hours":4.7})"), "true 4"},
          {"404 is the disabled banner", FakeAnswer::json(404, "{}"), "false none"},
          {"interval as text is the disabled banner",
           ok(R"({"enabled":true,"purge_interval_hours":"4"})"), "false none"},
          {"array is the disabled banner", ok("[]"), "false none"},
          {"torn body is the disabled banner", tornBanner, "false none"}}},
        {"me",
         "GET",
         "/api/v1/users/me",
         "",
         "",
         "",
         [=](const ApiClient &c) { return c.me().map(user); },
         {{"record", ok(R"({"id":7,"email":"a@x.org","full_name":" "})"), "7 a@x.org true"},
          {"array", ok("[]"), "TypeError"}}},
        {"serverVersion",
         "GET",
         "/api/v1/utils/version",
         "",
         "",
         "",
         [](const ApiClient &c) { return c.serverVersion().map(asText); },
         {{"text", ok(R"({"version":"1.4.2"})"), "1.4.2"},
          {"number is none", ok(R"({"version":3})"), "none"},
          {"500 is none", FakeAnswer::json(500, R"({"detail":"x"})"), "none"}}},
        {"healthCheck",
         "GET",
         "/api/v1/utils/health-check/",
         "",
         "",
         "",
         [](const ApiClient &c) { return c.healthCheck().map(asText); },
         {{"empty 200", FakeAnswer::empty(200), "true"},
          {"plain text 200", FakeAnswer::text(200, "text/plain", "OK"), "false"},
          {"503", FakeAnswer::json(503, "{}"), "false"},
          {"silent server", FakeAnswer::silence(), "false"}}},
        {"exportBackup",
         "GET",
         "/api/v1/admin/backup/export",
         "include_readings=true",
         "",
         "",
         [](const ApiClient &c) {
             // The export is shown by its size only, so a 5-byte archive reads "5 bytes", and an
             // HTML error page gives the generic failure text.
             return c.exportBackup(true).map([](const QByteArray &bytes) {
                 return QString::number(bytes.size()) + QStringLiteral(" bytes");
             });
         },
         {{"archive", FakeAnswer::text(200, "application/zip", QByteArray("PK\x03\x04\xff", 5)),
           "5 bytes"},
          {"HTML error page",
           FakeAnswer::text(500, "text/html", "<html><body>Internal error</body></html>"),
           "ApiException 500 Request failed (500)"}}},
        {"restoreBackup",
         "POST",
         "/api/v1/admin/backup/restore",
         "",
         "multipart/form-data; boundary=*",
         R"(*form-data; name="file"; filename="velt_backup.zip"*PK-ARCHIVE*)",
         [](const ApiClient &c) { return c.restoreBackup(restoreFile()).map(asText); },
         {{"restored", ok(R"({"restored":true})"), R"({"restored":true})"},
          {"rejected", FakeAnswer::json(400, R"({"detail":"Not a backup"})"),
           "ApiException 400 Not a backup"}}},
        {"rawRequest",
         "GET",
         "/api/v1/users/me",
         "",
         "",
         "",
         [](const ApiClient &c) { return c.rawRequest("get", "users/me").map(shownRaw); },
         {{"404 is a result", FakeAnswer::json(404, R"({"detail":"x"})"), R"(404 {"detail":"x"})"},
          {"text body", FakeAnswer::text(200, "text/plain", "hello"), "200 text hello"}}},
        {"rawRequest with a body",
         "PATCH",
         "/api/v1/x",
         "",
         kJson,
         R"({"a":1})",
         [](const ApiClient &c) {
             // A path that already starts with /api/v1 is sent as given, and the Json argument
             // becomes the body. In the two-step rows below, maps are shown as compact JSON.
             // twoSvSetup sends the body "null", and disabling without a code sends {"code":null}.
             return c.rawRequest("patch", "/api/v1/x", Json{{"a", 1}}).map(shownRaw);
         },
         {{"empty", FakeAnswer::empty(204), "204 none"}}},

        // --- Own two-step verification -----------------------------------------------
        {"twoSvStatus",
         "GET",
         "/api/v1/2sv/status",
         "",
         "",
         "",
         [](const ApiClient &c) { return c.twoSvStatus().map(asText); },
         {{"map", ok(R"({"enabled":true,"recovery_codes_remaining":8})"),
           R"({"enabled":true,"recovery_codes_remaining":8})"},
          {"array", ok("[]"), "TypeError"},
          {"empty body", FakeAnswer::empty(200), "TypeError"}}},
        {"twoSvSetup",
         "POST",
         "/api/v1/2sv/setup",
         "",
         kJson,
         "null",
         [](const ApiClient &c) { return c.twoSvSetup().map(asText); },
         {{"map", ok(R"({"secret":"S","otpauth_uri":"otpauth://x"})"),
           R"({"secret":"S","otpauth_uri":"otpauth://x"})"}}},
        {"twoSvEnable",
         "POST",
         "/api/v1/2sv/enable",
         "",
         kJson,
         R"({"code":"123 456"})",
         [](const ApiClient &c) { return c.twoSvEnable("123 456").map(asText); },
         {{"codes", ok(R"({"recovery_codes":["a",1]})"), R"({"recovery_codes":["a",1]})"}}},
        {"twoSvDisable without a code",
         "POST",
         "/api/v1/2sv/disable",
         "",
         kJson,
         R"({"code":null})",
         [](const ApiClient &c) { return c.twoSvDisable(std::nullopt).map(done); },
         {{"empty", FakeAnswer::empty(204), "done"}}},
        {"twoSvDisable with a code",
         "POST",
         "/api/v1/2sv/disable",
         "",
         kJson,
         R"({"code":"123456"})",
         [](const ApiClient &c) { return c.twoSvDisable(QStringLiteral("123456")).map(done); },
         {{"object", ok(R"({"ok":true})"), "done"},
          {"wrong code", FakeAnswer::json(400, R"({"detail":"Invalid code"})"),
           "ApiException 400 Invalid code"}}},

        // --- Organisations and permissions -------------------------------------------
        {"organisations",
         "GET",
         "/api/v1/organisations/",
         "",
         "",
         "",
         [=](const ApiClient &c) { return c.organisations().map(listOf(organisation)); },
         {{"array", ok(R"([{"id":1,"name":"Acme"},{"id":"b","name":"B","dpp_host":"p.b"}])"),
           "1 Acme none|b B p.b"},
          {"null data is empty", ok(R"({"data":null})"), ""},
          {"element not an object", ok(R"({"data":[5]})"), "TypeError"}}},
        {"createOrganisation",
         "POST",
         "/api/v1/organisations/",
         "",
         kJson,
         R"({"name":"Acme","dpp_host":"p.acme.eu"})",
         [=](const ApiClient &c) {
             // The body must list name before dpp_host, the order given here. A 422 whose detail
             // is a list puts that list, as compact JSON, into the failure text.
             return c.createOrganisation({{"name", "Acme"}, {"dpp_host", "p.acme.eu"}})
                 .map(organisation);
         },
         {{"record", ok(R"({"id":3,"name":"Acme","dpp_host":"p.acme.eu"})"), "3 Acme p.acme.eu"},
          {"validation", FakeAnswer::json(422, R"({"detail":[{"msg":"name taken"}]})"),
           R"(ApiException 422 [{"msg":"name taken"}])"}}},
        {"updateOrganisation",
         "PUT",
         "/api/v1/organisations/i%3F2",
         "",
         kJson,
         "{}",
         [=](const ApiClient &c) {
             // An empty object is sent as "{}", and kId goes into the path as i%3F2. An empty 200
             // body is a TypeError, since no record can be read from it.
             return c.updateOrganisation(kId, Json::object()).map(organisation);
         },
         {{"record", ok(R"({"id":"i?2","name":"Acme"})"), "i?2 Acme none"},
          {"empty body", FakeAnswer::empty(200), "TypeError"}}},
        {"deleteOrganisation",
         "DELETE",
         "/api/v1/organisations/i%3F2",
         "",
         kJson,
         "",
         [](const ApiClient &c) { return c.deleteOrganisation(kId).map(done); },
         {{"empty", FakeAnswer::empty(204), "done"},
          {"in use", FakeAnswer::json(409, R"({"detail":"In use"})"), "ApiException 409 In use"}}},
        {"orgPermissions",
         "GET",
         "/api/v1/organisations/o%2F1/permissions",
         "",
         "",
         "",
         [](const ApiClient &c) { return c.orgPermissions(kOrg).map(listOf(asText)); },
         {{"array", ok(R"([{"user_id":"u","permission":7}])"), R"({"user_id":"u","permission":7})"},
          {"data of maps", ok(R"({"data":[{"a":1},{"b":2}]})"), R"({"a":1}|{"b":2})"},
          {"element not an object", ok("[1]"), "TypeError"}}},
        {"setupUserPermissions",
         "POST",
         "/api/v1/organisations/o%2F1/setup-user-permissions",
         "",
         kJson,
         R"({"user_id":"u 9","role":"operator"})",
         [](const ApiClient &c) {
             // kOrg appears in the path as o%2F1, while the user id and the role travel in the
             // JSON body as typed, space included. Whatever the reply holds, the call yields done.
             return c.setupUserPermissions(kOrg, "u 9", "operator").map(done);
         },
         {{"object", ok(R"({"granted":4})"), "done"}}},

        // --- Users -------------------------------------------------------------------
        {"users",
         "GET",
         "/api/v1/users/",
         "skip=0&limit=200",
         "",
         "",
         [=](const ApiClient &c) { return c.users().map(pageOf(user)); },
         {{"bare array counts itself", ok(users), "3: 1 a@x.org true|2 Bo true|3 c@x.org false"},
          {"object with a total", ok(R"({"data":[{"id":1,"email":"a@x.org"}],"count":250})"),
           "250: 1 a@x.org true"},
          {"full_name of another type", ok(R"([{"id":1,"full_name":5}])"), "TypeError"}}},
        {"createUser",
         "POST",
         "/api/v1/users/",
         "",
         kJson,
         R"({"email":"n@x.org","password":"pw","is_active":true,"is_superuser":false})",
         [=](const ApiClient &c) {
             // Booleans stay JSON booleans in the body, and the reply lacks is_active, which reads
             // as true. In the users row above, a bare array counts its own length (3), an
             // object's count wins over its data (250 with one element), and a non-text full_name
             // is a TypeError.
             return c
                 .createUser({{"email", "n@x.org"},
                              {"password", "pw"},
                              {"is_active", true},
                              {"is_superuser", false}})
                 .map(user);
         },
         {{"record", ok(R"({"id":9,"email":"n@x.org"})"), "9 n@x.org true"}}},
        {"updateUser",
         "PUT",
         "/api/v1/users/i%3F2",
         "",
         kJson,
         R"({"full_name":null})",
         [=](const ApiClient &c) {
             // nullptr becomes a JSON null, so the request clears full_name instead of leaving it
             // out. The deleteUser row below ignores a JSON reply body but fails with FormatError
             // on a text one.
             return c.updateUser(kId, {{"full_name", nullptr}}).map(user);
         },
         {{"record", ok(R"({"id":"i?2","email":"a@x.org","is_active":false})"),
           "i?2 a@x.org false"}}},
        {"deleteUser",
         "DELETE",
         "/api/v1/users/i%3F2",
         "",
         kJson,
         "",
         [](const ApiClient &c) { return c.deleteUser(kId).map(done); },
         {{"empty", FakeAnswer::empty(204), "done"},
          {"JSON body dropped", ok(R"({"deleted":true})"), "done"},
          {"not JSON", FakeAnswer::text(200, "text/plain", "deleted"), "FormatError"}}},
    };
}
