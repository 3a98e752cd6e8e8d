#pragma once

#include <QWidget>

#include "theme/app_theme.h"

// A symbol in a tone, drawn at paint time so it follows theme switches.
class GlyphLabel : public QWidget
{
    Q_OBJECT

public:
    GlyphLabel(const QString &name, Tone tone, int size, QWidget *parent = nullptr);

    QString name() const { return name_; }
    Tone tone() const { return tone_; }
    void setGlyph(const QString &name, Tone tone);

    QSize sizeHint() const override { return {size_, size_}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString name_;
    Tone tone_;
    int size_;
};
