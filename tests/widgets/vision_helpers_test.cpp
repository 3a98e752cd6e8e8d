/*
 * Checks the small factory helpers that build captions, icon buttons, dropdowns and switch rows,
 * plus two navigation and form helpers. Each helper returns a widget the test owns through
 * unique_ptr, together with a callback. The callback fires on user actions such as clicks and the
 * activated signal, and stays silent when the value is set from code. openHubEntry is checked
 * against a Router with three routes, confirming that it leaves a single stack entry rather than
 * pushing.
 */
#include <QCheckBox>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "main/router.h"
#include "theme/theme_controller.h"
#include "widgets/vision_helpers.h"

class VisionHelpersTest : public QObject
{
    Q_OBJECT

    ThemeController theme_;

private Q_SLOTS:
    void initTestCase() { theme_.apply(ThemeMode::dark, false); }

    void label_isUpperCasePlainCaption()
    {
        std::unique_ptr<QLabel> caption(label(QStringLiteral("Device model")));
        QCOMPARE(caption->text(), "DEVICE MODEL");
        QCOMPARE(caption->textFormat(), Qt::PlainText);
        QCOMPARE(caption->font().pixelSize(), 11);
        QCOMPARE(caption->font().weight(), QFont::DemiBold);
        // The colour is not set on the label directly; it carries a tone property whose string
        // must equal toneName(Tone::textMuted).
        QCOMPARE(caption->property("tone").toString(), toneName(Tone::textMuted));
    }

    void iconAction_keepsItsHitAreaAndRunsOncePerPress_data()
    {
        // Each size is paired with its minimum side: 28 for a list row, 32 for a reader row; the
        // icon stays 17 by 17 in both.
        QTest::addColumn<IconActionSize>("size");
        QTest::addColumn<int>("side");
        QTest::newRow("list row") << IconActionSize::row << 28;
        QTest::newRow("reader row") << IconActionSize::large << 32;
    }
    void iconAction_keepsItsHitAreaAndRunsOncePerPress()
    {
        QFETCH(IconActionSize, size);
        QFETCH(int, side);
        int runs = 0;
        std::unique_ptr<QToolButton> button(iconAction(
            QStringLiteral("delete"), QStringLiteral("Delete"), [&runs] { ++runs; }, Tone::danger,
            size));
        button->show();
        // Only a lower bound is checked, so the button may grow with style padding but never
        // shrink below the side for its size.
        QVERIFY(button->width() >= side && button->height() >= side);
        QCOMPARE(button->iconSize(), QSize(17, 17));
        QCOMPARE(button->toolTip(), "Delete");
        // Two clicks give two runs, showing the callback is wired once and fires on each press.
        QTest::mouseClick(button.get(), Qt::LeftButton);
        QTest::mouseClick(button.get(), Qt::LeftButton);
        QCOMPARE(runs, 2);
    }

    void dropdown_choiceOfShownValue_stillRunsTheChange()
    {
        QStringList chosen;
        std::unique_ptr<QComboBox> box(
            dropdown<QString>(QStringLiteral("b"),
                              {{QStringLiteral("a"), QStringLiteral("Alpha")},
                               {QStringLiteral("b"), QStringLiteral("Beta")}},
                              [&chosen](const QString &v) { chosen.append(v); }));
        // The initial value b matches the second item, so Beta is shown and dropdownValue maps the
        // current item back to b.
        QCOMPARE(box->currentText(), "Beta");
        QCOMPARE(dropdownValue<QString>(box.get()), std::optional<QString>(QStringLiteral("b")));
        // activated is the user's choice signal; index 1 is the value already shown, yet it still
        // reaches the callback, then index 0 sends a.
        Q_EMIT box->activated(1);
        Q_EMIT box->activated(0);
        QCOMPARE(chosen, (QStringList{QStringLiteral("b"), QStringLiteral("a")}));
    }

    void dropdown_valueNotListed_showsNothingAndTellsNobody()
    {
        int changes = 0;
        std::unique_ptr<QComboBox> box(
            dropdown<int>(7, {{1, QStringLiteral("One")}, {2, QStringLiteral("Two")}},
                          [&changes](const int &) { ++changes; }));
        // Value 7 is not among the items, so nothing is selected (index -1) and dropdownValue
        // gives an empty optional.
        QCOMPARE(box->currentIndex(), -1);
        QVERIFY(!dropdownValue<int>(box.get()));
        // Setting a value from code does not call back, and neither does replacing the items with
        // nullopt as the selection, which leaves index -1 again.
        setDropdownValue<int>(box.get(), 2);
        setDropdownItems<int>(box.get(), {{3, QStringLiteral("Three")}}, std::nullopt);
        QCOMPARE(box->currentIndex(), -1);
        QCOMPARE(changes, 0);
    }

    void switchRow_reportsOnlyTheUsersToggles()
    {
        QList<bool> seen;
        std::unique_ptr<SwitchRow> row(switchRow(QStringLiteral("Alert on tamper"), false,
                                                 [&seen](bool on) { seen.append(on); }));
        row->show();
        row->setValue(true); // the state speaking: no callback
        QVERIFY(seen.isEmpty());
        // The click at the switch's centre flips it from true back to false; only this user toggle
        // reaches the callback, once, with false.
        QTest::mouseClick(row->switchBox(), Qt::LeftButton, {}, row->switchBox()->rect().center());
        QCOMPARE(seen, QList<bool>{false});
        QCOMPARE(row->value(), false);
        QCOMPARE(row->labelView()->textFormat(), Qt::PlainText);
    }

    void openHubEntry_replacesTheLocation()
    {
        auto page = [](const NavigationState &) { return new QWidget; };
        // The third route takes an :id parameter, which /tags/7 matches.
        Router router({{QStringLiteral("/catalog"), page},
                       {QStringLiteral("/catalog/skus"), page},
                       {QStringLiteral("/tags/:id"), page}},
                      nullptr);
        router.go(QStringLiteral("/tags/7"));
        router.push(QStringLiteral("/catalog"));
        // After go and push the stack holds two entries; openHubEntry leaves one entry at the new
        // path, so there is nothing to pop.
        openHubEntry(router, QStringLiteral("/catalog/skus"));
        QCOMPARE(router.stack().size(), 1);
        QCOMPARE(router.location(), "/catalog/skus");
        QVERIFY(!router.canPop());
    }

    void isEdit_tellsEditFromCreate()
    {
        // isEdit is true just when the optional holds a value.
        QVERIFY(isEdit(std::optional<int>(3)));
        QVERIFY(!isEdit(std::optional<int>()));
    }
};

QTEST_MAIN(VisionHelpersTest)
#include "vision_helpers_test.moc"
