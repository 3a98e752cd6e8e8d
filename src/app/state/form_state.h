#pragma once

#include <QObject>
#include <QString>

#include <optional>

#include "api/api_client.h"
#include "api/future.h"
#include "models/json.h"

class AppState;

// The state of a form dialog, shared by every form: whether it edits a record or creates
// one, the busy flag and the error line. A form's own state derives from it, holds its fields
// and says what to send. After the fields validated, submit() checks the organisation, sends,
// and on success emits saved(); a failure is kept as the error in action words and the dialog
// stays open.
class FormDialogState : public QObject
{
    Q_OBJECT

public:
    // Organisation records need a current organisation to be saved in.
    enum class Scope { organisation, global };

    // `session` must outlive the state.
    FormDialogState(AppState &session, bool isEdit, Scope scope, QObject *parent = nullptr);

    bool isEdit() const { return isEdit_; }
    Scope scope() const { return scope_; }
    bool busy() const { return busy_; }
    const std::optional<QString> &error() const { return error_; }

    void submit();

Q_SIGNALS:
    void changed();
    void saved();

protected:
    // The create (isEdit() false) or update request; `org` is the current organisation's
    // identifier, empty for records of no organisation. Creation requests of organisation
    // records carry "organisation_id": the client's create operations add it.
    virtual Future<void> send(const ApiClient &api, const QString &org) = 0;
    AppState &session() const { return session_; }

private:
    AppState &session_;
    bool isEdit_;
    Scope scope_;
    bool busy_ = false;
    std::optional<QString> error_;
};

// The body of an update: the members of `edited` whose values differ from the same members of
// `original`, in `edited`'s order. A member the user cleared is null in `edited` and so sent
// as null; a member missing from `original` counts as null. Unchanged forms give {}.
Json changedMembers(const Json &original, const Json &edited);
