#pragma once

#include <QWidget>

#include "theme/app_theme.h"

// Plain text on at most `maxLines` lines, wrapped at words and cut with an ellipsis when it
// does not fit; coloured by a tone read at paint time. Text is never interpreted as markup.
class ElidedLabel : public QWidget
{
    Q_OBJECT

public:
    ElidedLabel(const QString &text, const QFont &font, Tone tone, int maxLines = 1,
                QWidget *parent = nullptr);

    QString text() const { return text_; }
    void setText(const QString &text);
    int maxLines() const { return maxLines_; }
    Tone tone() const { return tone_; }
    void setAlignment(Qt::Alignment alignment);
    // The lines as drawn at the current width, the last one elided when cut.
    QStringList visibleLines() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return maxLines_ > 1; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QStringList linesFor(int width) const;

    QString text_;
    Tone tone_;
    int maxLines_;
    Qt::Alignment alignment_ = Qt::AlignLeft | Qt::AlignVCenter;
};
