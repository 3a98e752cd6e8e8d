/*
 * Checks the SnackBar reached through snack and SnackBar::of. Messages sent to any widget share
 * one bar, which is parented to that widget's window and shown one at a time along the window's
 * bottom edge at full width. Later messages queue in waiting(). The display time is cut to 150 ms
 * so the QTRY_ waits can watch the queue drain and the bar hide by itself.
 */
#include <QLabel>
#include <QTest>

#include "theme/theme_controller.h"
#include "widgets/snack_bar.h"

class SnackBarTest : public QObject
{
    Q_OBJECT

    ThemeController theme_;

private Q_SLOTS:
    void initTestCase()
    {
        theme_.apply(ThemeMode::dark, false);
        // setDisplayTime is static, so this one call governs every test that follows.
        SnackBar::setDisplayTime(150);
    }

    void messages_showOneAfterAnotherAndClose()
    {
        QWidget window;
        window.resize(800, 600);
        auto *page = new QWidget(&window);
        window.show();

        snack(page, QStringLiteral("Failed to delete 1 SKU(s)."));
        snack(page, QStringLiteral("Second"));
        // Asked for the inner page, of returns the bar that sits on the page's top-level window,
        // as the parent check shows.
        SnackBar *bar = SnackBar::of(page);
        QCOMPARE(bar->parentWidget(), &window);
        QCOMPARE(bar->currentMessage(), "Failed to delete 1 SKU(s).");
        QCOMPARE(bar->waiting(), QStringList{QStringLiteral("Second")});
        QVERIFY(bar->isVisible());
        QCOMPARE(bar->geometry().bottom(), window.rect().bottom());
        QCOMPARE(bar->width(), window.width());

        // QTRY_COMPARE polls up to its default five-second timeout, far past the 150 ms each
        // message stays.
        QTRY_COMPARE(bar->currentMessage(), "Second");
        QVERIFY(bar->waiting().isEmpty());
        // Nobody touches it, and it still goes.
        QTRY_VERIFY(!bar->isVisible());
        QCOMPARE(bar->currentMessage(), QString());
    }

    void message_isPlainText()
    {
        QWidget window;
        window.resize(400, 300);
        window.show();
        snack(&window, QStringLiteral("<b>Tag</b> deleted"));
        // The bar's text is a QLabel child, found without a dedicated accessor.
        auto *text = SnackBar::of(&window)->findChild<QLabel *>();
        QCOMPARE(text->textFormat(), Qt::PlainText);
        QCOMPARE(text->text(), "<b>Tag</b> deleted");
    }

    void bar_followsTheWindowsSize()
    {
        QWidget window;
        window.resize(400, 300);
        window.show();
        snack(&window, QStringLiteral("Saved"));
        window.resize(700, 500);
        SnackBar *bar = SnackBar::of(&window);
        QCOMPARE(bar->width(), 700);
        // 499 is the last pixel row of a window 500 pixels high, so the bar follows the resize
        // without another snack call.
        QCOMPARE(bar->geometry().bottom(), 499);
    }
};

QTEST_MAIN(SnackBarTest)
#include "snack_bar_test.moc"
