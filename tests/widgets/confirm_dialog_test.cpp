/*
 * Tests ConfirmDialog: ask() opens a window-modal question over a parent widget and returns while
 * it is still showing. The callback runs only for the action button. The answered signal fires
 * only for the two buttons, and the dialog deletes itself once closed or when its parent is
 * deleted. Return must not confirm, and the title and question are shown as plain text, with the
 * action button carrying its tone as a property.
 */
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "theme/theme_controller.h"
#include "widgets/confirm_dialog.h"

namespace {
// Only the title and question are given, so the action label and tone come from ConfirmRequest's
// defaults. The markup in the question is never interpreted.
ConfirmRequest deletion()
{
    return {QStringLiteral("Delete SKU"),
            QStringLiteral("Delete \"<b>A</b>\"? This cannot be undone.")};
}
} // namespace

class ConfirmDialogTest : public QObject
{
    Q_OBJECT

    ThemeController theme_;

private Q_SLOTS:
    void initTestCase() { theme_.apply(ThemeMode::dark, false); }

    // The four rows end the question in four ways, and only the action button counts as
    // confirming.
    void ask_answersTrueOnlyForTheActionButton_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("action button") << "action" << true;
        QTest::newRow("cancel") << "cancel" << false;
        QTest::newRow("escape") << "escape" << false;
        QTest::newRow("closed by the window") << "close" << false;
    }
    void ask_answersTrueOnlyForTheActionButton()
    {
        QFETCH(QString, how);
        QFETCH(bool, confirmed);
        QWidget screen;
        screen.show();
        int runs = 0;
        // The QPointer becomes null when the dialog deletes itself, which the last checks rely on.
        QPointer<ConfirmDialog> dialog =
            ConfirmDialog::ask(&screen, deletion(), [&runs] { ++runs; });
        // open(), not exec(): the call has returned while the question is on screen.
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->windowModality(), Qt::WindowModal);
        QSignalSpy answered(dialog.data(), &ConfirmDialog::answered);

        if (how == QLatin1String("action"))
            QTest::mouseClick(dialog->actionButton(), Qt::LeftButton);
        else if (how == QLatin1String("cancel"))
            QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
        else if (how == QLatin1String("escape"))
            QTest::keyClick(dialog, Qt::Key_Escape);
        else
            dialog->close();

        QCOMPARE(runs, confirmed ? 1 : 0);
        // Escape and a window close give no answered signal at all, not a false one; only the two
        // buttons answer.
        if (how == QLatin1String("action") || how == QLatin1String("cancel")) {
            QCOMPARE(answered.size(), 1);
            QCOMPARE(answered.first().first().toBool(), confirmed);
        } else {
            QCOMPARE(answered.size(), 0); // no answer at all
        }
        // QTRY_VERIFY polls because the deletion may happen after control returns to the event
        // loop.
        QTRY_VERIFY(dialog.isNull()); // deletes itself once closed
    }

    void enter_doesNotConfirm()
    {
        QWidget screen;
        screen.show();
        int runs = 0;
        QPointer<ConfirmDialog> dialog =
            ConfirmDialog::ask(&screen, deletion(), [&runs] { ++runs; });
        // Return must neither run the callback nor close the dialog. It is rejected by hand so it
        // does not outlive the screen.
        QTest::keyClick(dialog, Qt::Key_Return);
        QCOMPARE(runs, 0);
        QVERIFY(dialog->isVisible());
        dialog->reject();
    }

    void closedScreen_takesItsQuestionAlong()
    {
        auto *screen = new QWidget;
        screen->show();
        int runs = 0;
        QPointer<ConfirmDialog> dialog =
            ConfirmDialog::ask(screen, deletion(), [&runs] { ++runs; });
        // The dialog is a child of the screen, so deleting the screen destroys it at once: the
        // pointer is already null without waiting, and the callback never ran.
        delete screen;
        QVERIFY(dialog.isNull());
        QCOMPARE(runs, 0);
    }

    void texts_arePlainAndButtonsTakeTheirTone()
    {
        // The dialog is built directly without ask(), with all four request fields given. The
        // question's tags must reach the label unchanged and show literally, since both labels use
        // plain text.
        ConfirmDialog dialog({QStringLiteral("Reboot reader"), QStringLiteral("Reboot <i>R1</i>?"),
                              QStringLiteral("Reboot"), Tone::warning});
        QCOMPARE(dialog.titleView()->textFormat(), Qt::PlainText);
        QCOMPARE(dialog.questionView()->textFormat(), Qt::PlainText);
        QCOMPARE(dialog.questionView()->text(), "Reboot <i>R1</i>?");
        QCOMPARE(dialog.actionButton()->text(), "Reboot");
        QCOMPARE(dialog.actionButton()->property("tone").toString(), toneName(Tone::warning));
        QCOMPARE(dialog.cancelButton()->text(), "Cancel");
    }
};

QTEST_MAIN(ConfirmDialogTest)
#include "confirm_dialog_test.moc"
