#pragma once

#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>

// The stand-in server binary on a free loopback port, stopped when this object goes. start()
// waits for the banner and reads the address and the operator's second-step secrets from it;
// what the server prints afterwards (its request log with --log-requests) is kept line by line.
class StandinProcess : public QObject
{
    Q_OBJECT

public:
    static constexpr const char *kAdminEmail = "admin@velt.local";
    static constexpr const char *kAdminPassword = "velt-admin";
    static constexpr const char *kOperatorEmail = "operator@velt.local";
    static constexpr const char *kOperatorPassword = "velt-operator";

    // Arguments on top of "--port 0".
    explicit StandinProcess(QStringList arguments = {}, QObject *parent = nullptr);
    ~StandinProcess() override;

    // Empty once the server listens; otherwise why it does not.
    QString start(int ms = 20000);

    // "http://127.0.0.1:<port>", without "/api/v1".
    const QString &baseUrl() const { return m_baseUrl; }
    const QString &operatorSecret() const { return m_secret; }
    const QStringList &recoveryCodes() const { return m_recoveryCodes; }
    // The whole lines printed after the banner, in order.
    const QStringList &lines() const { return m_lines; }
    bool running() const { return m_process.state() == QProcess::Running; }

private:
    void readOutput();

    QStringList m_arguments;
    QProcess m_process;
    QString m_pending;
    QString m_banner;
    bool m_bannerDone = false;
    QString m_baseUrl;
    QString m_secret;
    QStringList m_recoveryCodes;
    QStringList m_lines;
};
