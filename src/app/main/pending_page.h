#pragma once

#include <QLabel>
#include <QString>

// Stands in the route table for a page that is not built yet: it shows the path it was opened
// at and, on a detail route, keeps what the route handed it.
class PendingPage : public QLabel
{
    Q_OBJECT

public:
    explicit PendingPage(const QString &path, QWidget *parent = nullptr);
    PendingPage(const QString &path, const QString &recordId, bool hasRecord,
                QWidget *parent = nullptr);

    const QString &path() const { return m_path; }
    const QString &recordId() const { return m_recordId; }
    bool hasRecord() const { return m_hasRecord; }

private:
    QString m_path;
    QString m_recordId;
    bool m_hasRecord = false;
};
