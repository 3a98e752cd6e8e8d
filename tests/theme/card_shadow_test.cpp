#include <QImage>
#include <QPainter>
#include <QTest>

#include "theme/card_shadow.h"

namespace {

constexpr qreal kBlur = 30;
constexpr qreal kRadius = 20;

QImage shadowOf(const QRect &box, QSize canvas = {800, 600}, qreal dpr = 1)
{
    QImage img(canvas * dpr, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(dpr);
    img.fill(Qt::transparent);
    QPainter p(&img);
    CardShadow::paint(p, QRectF(box), kRadius, kBlur, Qt::black);
    return img;
}

int alpha(const QImage &img, int x, int y)
{
    return qAlpha(img.pixel(x, y));
}

} // namespace

class CardShadowTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void largeBox_profileIsGaussian()
    {
        const QRect box(100, 100, 600, 400);
        const QImage img = shadowOf(box);
        QVERIFY(alpha(img, 400, 300) >= 250);           // deep inside: full
        QVERIFY(qAbs(alpha(img, 400, 100) - 128) <= 6); // on the edge: half
        QVERIFY(qAbs(alpha(img, 100, 300) - 128) <= 6);
        const int ext = CardShadow::extent(kBlur);
        QCOMPARE(alpha(img, 400, 100 - ext - 1), 0); // past its reach: nothing
        QVERIFY(alpha(img, 400, 100 - ext / 2) > 0);
    }

    void largeBox_straightEdgesAreUniform()
    {
        // The edges are stretched from one line of the blurred image; every column of the top
        // edge and every row of the left edge must show the same profile.
        const QImage img = shadowOf(QRect(100, 100, 600, 400));
        for (int y = 40; y < 170; ++y) {
            QCOMPARE(alpha(img, 300, y), alpha(img, 400, y));
            QCOMPARE(alpha(img, 580, y), alpha(img, 400, y));
        }
        for (int x = 40; x < 170; ++x)
            QCOMPARE(alpha(img, x, 250), alpha(img, x, 300));
    }

    void largeBox_noSeams()
    {
        const QImage img = shadowOf(QRect(100, 100, 600, 400));
        // A seam would be a kink: the profile's second difference stays small everywhere.
        for (int y : {60, 100, 130})
            for (int x = 30; x < 770; ++x)
                QVERIFY2(qAbs(alpha(img, x - 1, y) - 2 * alpha(img, x, y) + alpha(img, x + 1, y)) <=
                             2,
                         qPrintable(QStringLiteral("at %1,%2").arg(x).arg(y)));
    }

    void smallBox_isSymmetricAndFainter()
    {
        // A box shorter than the blur's reach is blurred whole: symmetric, never reaching full.
        const QImage img = shadowOf(QRect(100, 100, 120, 60), {400, 300});
        QVERIFY(alpha(img, 160, 130) < 250);
        for (int d = 0; d < 80; d += 7) {
            QVERIFY(qAbs(alpha(img, 100 + d, 130) - alpha(img, 219 - d, 130)) <= 1);
            QVERIFY(qAbs(alpha(img, 160, 100 + d / 2) - alpha(img, 160, 159 - d / 2)) <= 1);
        }
    }

    void highDensity_matchesTheSameLogicalProfile()
    {
        const QImage one = shadowOf(QRect(100, 100, 600, 400));
        const QImage two = shadowOf(QRect(100, 100, 600, 400), {800, 600}, 2);
        for (int y : {60, 90, 100, 110, 300})
            QVERIFY2(qAbs(alpha(one, 400, y) - alpha(two, 800, 2 * y)) <= 6,
                     qPrintable(QString::number(y)));
    }
};

QTEST_MAIN(CardShadowTest)
#include "card_shadow_test.moc"
