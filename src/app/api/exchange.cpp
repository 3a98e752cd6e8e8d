#include "api/exchange.h"

#include <QFile>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace {

QString deadlineText(std::chrono::milliseconds deadline)
{
    const double seconds = double(deadline.count()) / 1000.0;
    return QStringLiteral("The server did not answer within %1 %2.")
        .arg(QString::number(seconds),
             seconds == 1.0 ? QStringLiteral("second") : QStringLiteral("seconds"));
}

// Errors below 200 are transport failures (connection, TLS, proxy, redirect): the reply
// has no usable status even when a head arrived before the break.
bool isTransportError(QNetworkReply::NetworkError error)
{
    return error != QNetworkReply::NoError && int(error) < 200;
}

// Quotes a file name for a Content-Disposition parameter the way browsers do, so a name
// with a quote or a line break cannot end the header early.
QByteArray quotedFileName(const QString &name)
{
    QByteArray out = name.toUtf8();
    out.replace('"', "%22").replace('\r', "%0D").replace('\n', "%0A");
    return '"' + out + '"';
}

constexpr qint64 kReadSlice = 256 * 1024;
constexpr qint64 kMaxReserve = 256 * 1024 * 1024;

// Owns everything of one exchange and deletes itself when the exchange has ended.
class ExchangeJob : public QObject
{
public:
    explicit ExchangeJob(Outgoing request) : m_request(std::move(request))
    {
        m_manager = new QNetworkAccessManager(this);
        m_manager->setCookieJar(nullptr);
        m_timer.setSingleShot(true);
        m_timer.setTimerType(Qt::PreciseTimer);
        connect(&m_timer, &QTimer::timeout, this, &ExchangeJob::onDeadline);
    }

    Future<Received> start()
    {
        Future<Received> future = m_promise.future();
        QNetworkRequest request = networkRequest();
        if (const auto *upload = std::get_if<FileUpload>(&m_request.body)) {
            if (!openUpload(*upload))
                return future;
        }
        m_timer.start(m_request.deadline);
        m_reply = send(request);
        // The network thread hands the body over in slices the UI thread takes in a moment
        // each, rather than piling up megabytes for one long copy.
        m_reply->setReadBufferSize(kReadSlice);
        connect(m_reply, &QNetworkReply::metaDataChanged, this, &ExchangeJob::reserveBody);
        connect(m_reply, &QNetworkReply::readyRead, this, &ExchangeJob::takeArrived);
        connect(m_reply, &QNetworkReply::finished, this, &ExchangeJob::onFinished);
        if (m_request.deadlineScope == DeadlineScope::UntilHead)
            connect(m_reply, &QNetworkReply::metaDataChanged, this, &ExchangeJob::onHead);
        return future;
    }

private:
    QNetworkRequest networkRequest() const
    {
        QNetworkRequest request(m_request.url);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                             QNetworkRequest::SameOriginRedirectPolicy);
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                             QNetworkRequest::AlwaysNetwork);
        request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
        request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
        request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
        request.setTransferTimeout(0);
        for (const auto &[name, value] : m_request.headers)
            request.setRawHeader(name, value);
        return request;
    }

    bool openUpload(const FileUpload &upload)
    {
        auto file = std::make_unique<QFile>(upload.path);
        if (!file->exists()) {
            settleFailure(
                FileError(QStringLiteral("The file %1 does not exist.").arg(upload.path)));
            return false;
        }
        if (!file->open(QIODevice::ReadOnly)) {
            settleFailure(FileError(QStringLiteral("The file %1 cannot be read: %2")
                                        .arg(upload.path, file->errorString())));
            return false;
        }
        m_multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType, this);
        QHttpPart part;
        part.setRawHeader("Content-Disposition",
                          "form-data; name=\"" + upload.fieldName +
                              "\"; filename=" + quotedFileName(upload.fileName));
        part.setRawHeader("Content-Type", "application/octet-stream");
        m_file = file.release();
        m_file->setParent(m_multipart);
        part.setBodyDevice(m_file);
        m_multipart->append(part);
        return true;
    }

    QNetworkReply *send(const QNetworkRequest &request)
    {
        const QByteArray &method = m_request.method;
        if (m_multipart)
            return m_manager->post(request, m_multipart);
        if (const auto *bytes = std::get_if<QByteArray>(&m_request.body)) {
            if (method == "POST")
                return m_manager->post(request, *bytes);
            if (method == "PUT")
                return m_manager->put(request, *bytes);
            return m_manager->sendCustomRequest(request, method, *bytes);
        }
        if (method == "GET")
            return m_manager->get(request);
        if (method == "DELETE")
            return m_manager->deleteResource(request);
        // A body-less POST through post() would get a form content type from Qt; the length
        // is stated, as some proxies refuse a POST without one.
        QNetworkRequest bodyless = request;
        bodyless.setHeader(QNetworkRequest::ContentLengthHeader, 0);
        return m_manager->sendCustomRequest(bodyless, method);
    }

    void onHead()
    {
        const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // The head of a redirect that is being followed is not the reply's head.
        if (status > 0 && (status < 300 || status > 399))
            m_timer.stop();
    }

    // One allocation for a body of announced length (within reason: the length is the
    // server's word), so it is not copied again as it grows.
    void reserveBody()
    {
        bool ok = false;
        const qint64 length = m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&ok);
        if (ok && length > m_body.capacity() && length <= kMaxReserve)
            m_body.reserve(qsizetype(length));
    }

    // The body is taken as it arrives, in one read of what is there: QIODevice::readAll()
    // grows its result 16 KB at a time, which held the UI thread about 350 ms for a 20 MB
    // reply at the end.
    void takeArrived()
    {
        const qint64 available = m_reply->bytesAvailable();
        if (available <= 0)
            return;
        const qsizetype at = m_body.size();
        m_body.resize(at + available);
        const qint64 got = m_reply->read(m_body.data() + at, available);
        m_body.resize(at + std::max<qint64>(got, 0));
    }

    void onDeadline() { settleFailure(TimeoutError(deadlineText(m_request.deadline))); }

    void onFinished()
    {
        if (m_promise.isSettled())
            return;
        const auto error = m_reply->error();
        if (m_file && m_file->error() != QFileDevice::NoError) {
            settleFailure(FileError(QStringLiteral("The file %1 could not be read: %2")
                                        .arg(m_file->fileName(), m_file->errorString())));
            return;
        }
        if (error == QNetworkReply::InsecureRedirectError) {
            settleFailure(ConnectionError(
                QStringLiteral("The server redirected the request to another server; the "
                               "dashboard does not follow that.")));
            return;
        }
        const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (isTransportError(error) || !status.isValid()) {
            settleFailure(ConnectionError(
                QStringLiteral("Could not connect to the server: %1").arg(m_reply->errorString())));
            return;
        }
        Received received;
        received.statusCode = status.toInt();
        received.contentType = m_reply->rawHeader("Content-Type");
        takeArrived();
        received.body = std::exchange(m_body, QByteArray());
        m_promise.resolve(std::move(received));
        finish();
    }

    template<class E> void settleFailure(E failure)
    {
        m_promise.failWith(std::move(failure));
        finish();
    }

    // Ends the exchange: the late reply is dropped and the manager, with its connection,
    // goes with this job.
    void finish()
    {
        m_timer.stop();
        if (m_reply) {
            disconnect(m_reply, nullptr, this, nullptr);
            if (m_reply->isRunning())
                m_reply->abort();
        }
        deleteLater();
    }

    Outgoing m_request;
    Promise<Received> m_promise;
    QNetworkAccessManager *m_manager = nullptr;
    QHttpMultiPart *m_multipart = nullptr;
    QFile *m_file = nullptr;
    QPointer<QNetworkReply> m_reply;
    QByteArray m_body; // what has arrived so far
    QTimer m_timer;
};

} // namespace

Future<Received> exchange(Outgoing request)
{
    return (new ExchangeJob(std::move(request)))->start();
}
