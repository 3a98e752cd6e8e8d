#pragma once

#include <QLabel>
#include <QStringList>

// The texts of the labels under `root` that Qt would read as rich text, so a server text like
// "<b>x</b>" would be drawn bold or turned into a link; empty when every label is plain.
inline QStringList labelsNotPlain(const QWidget *root)
{
    QStringList out;
    for (const QLabel *label : root->findChildren<QLabel *>())
        if (label->textFormat() != Qt::PlainText)
            out << label->text();
    return out;
}
