/*
 * Runs a form's submission (double-submit guard, organisation check, request, result) and builds
 * the smallest update body from two JSON objects.
 */
#include "state/form_state.h"

#include "state/app_state.h"
#include "state/error_words.h"
#include "state/screen_steps.h"

FormDialogState::FormDialogState(AppState &session, bool isEdit, Scope scope, QObject *parent)
    : QObject(parent), session_(session), isEdit_(isEdit), scope_(scope)
{
}

void FormDialogState::submit()
{
    // A submit while a request is in flight is ignored, so repeated clicks send once.
    if (busy_)
        return;
    QString org;
    if (scope_ == Scope::organisation) {
        const std::optional<QString> current = currentOrganisationId(session_);
        if (!current) {
            error_ = PatternTexts::noOrganisation;
            Q_EMIT changed();
            return;
        }
        org = *current;
    }
    busy_ = true;
    error_.reset();
    Q_EMIT changed();
    send(session_.api(), org).then(this, [this](const Result<void> &r) {
        // busy is cleared before either signal, so a listener reacting to saved() or to an error
        // sees the dialog idle.
        busy_ = false;
        if (r.ok()) {
            Q_EMIT changed();
            Q_EMIT saved();
            return;
        }
        error_ = errorWords(ErrorWords::action, r.error());
        Q_EMIT changed();
    });
}

Json changedMembers(const Json &original, const Json &edited)
{
    Json body = Json::object();
    for (auto it = edited.begin(); it != edited.end(); ++it) {
        const auto before = original.find(it.key());
        const Json &was = before == original.end() ? Json() : *before;
        // A missing original member counts as null. For original {a:1, b:2} and edited {a:1, b:3,
        // c:null}, only b differs, so the body is {b:3}.
        if (was != it.value())
            body[it.key()] = it.value();
    }
    return body;
}
