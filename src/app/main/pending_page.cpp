#include "main/pending_page.h"

PendingPage::PendingPage(const QString &path, QWidget *parent)
    : PendingPage(path, QString(), false, parent)
{
}

PendingPage::PendingPage(const QString &path, const QString &recordId, bool hasRecord,
                         QWidget *parent)
    : QLabel(parent), m_path(path), m_recordId(recordId), m_hasRecord(hasRecord)
{
    // The path comes from a location, which may carry any text.
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignCenter);
    setText(path);
}
