/*
 * Holds the reader detail page's data and sends its requests to the API. load fetches the reader
 * for the stored id, and LatestLoad tickets make sure only the newest reply is applied. run sends
 * one command at a time, guarded by busy_, and turns the reply into result text or a message.
 * Every change ends with the changed signal, which the screen answers by redrawing.
 */
#include "screens/reader_detail_screen.h"

#include "models/time_text.h"
#include "screens/reader_output.h"
#include "state/app_state.h"
#include "state/error_words.h"

namespace readerDetailTexts {

QString rebootQuestion(const QString &name)
{
    return QStringLiteral("Send a reboot command to \"") + name +
           QStringLiteral("\"? It will disconnect briefly.");
}

} // namespace readerDetailTexts

namespace {

QString orDash(const QString &text)
{
    // An empty value becomes a dash, so no tile shows a blank value.
    return text.isEmpty() ? QStringLiteral("—") : text;
}

} // namespace

ReaderDetailScreenState::ReaderDetailScreenState(AppState &session, QString id,
                                                 std::optional<Reader> reader, QObject *parent)
    : QObject(parent), session_(session), id_(std::move(id)), loading_(!reader),
      reader_(std::move(reader))
{
}

QList<QPair<QString, QString>> ReaderDetailScreenState::facts(const Reader &reader)
{
    // Coordinates use fixed notation with five decimals, so 52.3 becomes "52.30000". A missing MAC
    // becomes an empty string and then a dash.
    return {
        {QStringLiteral("MAC address"), orDash(reader.macAddress.value_or(QString()))},
        {QStringLiteral("Role"), orDash(reader.role)},
        {QStringLiteral("Desired state"), orDash(reader.desiredState)},
        {QStringLiteral("Observed state"), orDash(reader.observedState)},
        {QStringLiteral("Latitude"), QString::number(reader.lat, 'f', 5)},
        {QStringLiteral("Longitude"), QString::number(reader.lon, 'f', 5)},
        {QStringLiteral("MQTT last seen"), reader.mqttLastSeen
                                               ? timeText::yearMonthDayHm(*reader.mqttLastSeen)
                                               : QStringLiteral("Never")},
    };
}

bool ReaderDetailScreenState::canRun() const
{
    return reader_ && currentOrganisationId(session_);
}

void ReaderDetailScreenState::load()
{
    // Taking a new ticket makes any earlier fetch still in flight stale, so its reply is dropped.
    const quint64 ticket = loads_.start();
    const std::optional<QString> org = beginOrganisationLoad(session_, loading_, error_);
    // changed is emitted even when no organisation comes back, so the screen shows loading_ and
    // error_ as that call left them.
    Q_EMIT changed();
    if (!org)
        return;
    session_.api().getReader(*org, id_).then(this, [this, ticket](const Result<Reader> &r) {
        if (!loads_.isLatest(ticket))
            return;
        loading_ = false;
        // On failure the previous reader, if there is one, is kept alongside the error.
        if (r.ok())
            reader_ = r.value();
        else
            error_ = errorWords(ErrorWords::load, r.error());
        Q_EMIT changed();
    });
}

void ReaderDetailScreenState::setInventoryDetails(bool on)
{
    // The call is ignored while a command runs, matching the disabled switch, and when the value
    // is unchanged.
    if (busy_ || inventoryDetails_ == on)
        return;
    inventoryDetails_ = on;
    Q_EMIT changed();
}

void ReaderDetailScreenState::runInventory()
{
    // The flag is captured now, so the request uses the setting that was in force when the command
    // started.
    const bool details = inventoryDetails_;
    run(
        readerDetailTexts::inventory,
        [details](const ApiClient &api, const QString &org, const QString &id) {
            return api.readerInventory(org, id, details);
        },
        readerOutput::renderInventory, std::nullopt);
}

void ReaderDetailScreenState::runStatus()
{
    run(
        readerDetailTexts::status,
        [](const ApiClient &api, const QString &org, const QString &id) {
            return api.readerStatus(org, id);
        },
        readerOutput::pretty, std::nullopt);
}

void ReaderDetailScreenState::runConfig()
{
    run(
        readerDetailTexts::config,
        [](const ApiClient &api, const QString &org, const QString &id) {
            return api.readerConfig(org, id);
        },
        readerOutput::pretty, std::nullopt);
}

void ReaderDetailScreenState::runReboot()
{
    run(
        readerDetailTexts::reboot,
        [](const ApiClient &api, const QString &org, const QString &id) {
            return api.readerRestart(org, id);
        },
        {}, readerDetailTexts::rebootSent);
}

void ReaderDetailScreenState::dismissOutput()
{
    output_.reset();
    Q_EMIT changed();
}

void ReaderDetailScreenState::run(const QString &key, Request request, Render render,
                                  std::optional<QString> successMessage)
{
    const std::optional<QString> org = currentOrganisationId(session_);
    // A second command is refused while one runs, as is a command with no organisation or no
    // reader.
    if (!org || !reader_ || busy_)
        return;
    busy_ = true;
    running_ = key;
    // A command that produces text clears the old result at once, so stale text never sits beside
    // a running spinner.
    if (render)
        output_.reset();
    Q_EMIT changed();
    // Commands address the loaded reader's own id, not the path's id_.
    request(session_.api(), *org, reader_->id)
        .then(this, [this, render, successMessage](const Result<Reply> &r) {
            if (r.ok()) {
                if (render)
                    output_ = render(r.value());
                else if (successMessage)
                    Q_EMIT message(*successMessage);
            } else {
                // A failure of any command, reboot included, is reported as a message. For
                // commands that render, output_ stays cleared.
                Q_EMIT message(errorWords(ErrorWords::action, r.error()));
            }
            // busy_ and running_ are reset on success and failure alike, which enables the buttons
            // again.
            busy_ = false;
            running_.reset();
            Q_EMIT changed();
        });
}
