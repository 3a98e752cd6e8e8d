#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QWidget>

// The modules of one QR code, row by row; `size` modules a side, true for a dark module.
struct QrMatrix
{
    int size = 0;
    QList<bool> modules;

    bool isEmpty() const { return size == 0; }
    bool dark(int x, int y) const { return modules[qsizetype(y) * size + x]; }

    // The text's UTF-8 bytes in byte mode at error-correction level M, the smallest version
    // that holds them. Empty when there is nothing to encode or the text is too long.
    static QrMatrix encode(const QString &text);
};

// A QR code on a white rounded panel, dark on white in both themes so every scanner reads it.
// The code keeps a quiet zone inside the panel and whole pixels per module, so it stays sharp.
class QrCodeWidget : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kDefaultSide = 216;
    static constexpr int kQuietModules = 2; // within the panel's own white margin
    static constexpr int kPanelPadding = 12;
    static constexpr int kRadius = 14;

    explicit QrCodeWidget(const QString &text = {}, QWidget *parent = nullptr);

    QString text() const { return text_; }
    void setText(const QString &text);
    const QrMatrix &matrix() const { return matrix_; }
    // Where the modules are drawn and how many pixels each takes, for the current size.
    QRect codeRect() const;
    int modulePixels() const;

    QSize sizeHint() const override { return {kDefaultSide, kDefaultSide}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString text_;
    QrMatrix matrix_;
};
