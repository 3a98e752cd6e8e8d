/*
 * Builds the application's long-lived objects under the QApplication and hands back the root view.
 */
#include "main/app_main.h"

#include <QApplication>
#include <QLocale>

#include "api/storage.h"
#include "main/velt_app.h"
#include "state/app_state.h"
#include "state/credential_store.h"

QWidget *appMain(QWidget *window)
{
    Q_ASSERT_X(qobject_cast<QApplication *>(QCoreApplication::instance()), "appMain",
               "the host makes the QApplication first");
    // A fixed English (US) default locale formats numbers and dates the same way on every system.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));

    // The stores and the session outlive every window: they go with the application.
    QObject *app = QCoreApplication::instance();
    // release gives up unique ownership, so the application object, as the store's parent, deletes
    // it.
    CredentialStore *credentials = makePlatformCredentialStore().release();
    credentials->setParent(app);
    auto *state = new AppState(AppStorage::instance(), *credentials, app);

    state->bootstrap();

    window->setWindowTitle(QString::fromLatin1(VeltApp::kTitle));
    return new VeltApp(*state, window);
}
