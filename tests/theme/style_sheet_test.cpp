// The generated style sheet as the widgets show it.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include "theme/app_style.h"
#include "theme/app_theme.h"
#include "theme/style_roles.h"
#include "theme/theme_controller.h"

// Registers the enums with the meta-type system so QTest data columns can hold them.
Q_DECLARE_METATYPE(ButtonVariant)
Q_DECLARE_METATYPE(Tone)

namespace {

// Compares RGB only, each channel within the tolerance; alpha is ignored.
bool near(const QColor &a, const QColor &b, int tolerance = 4)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance &&
           qAbs(a.blue() - b.blue()) <= tolerance;
}

// The colour of the field's outline halfway along its top edge.
QColor topEdge(QWidget *w)
{
    // grab renders the widget even when it has never been shown. Row 0 at mid-width lies on the
    // outline.
    return w->grab().toImage().pixelColor(w->width() / 2, 0);
}

} // namespace

// Holds one ThemeController for the whole run. Theme state is global, so every slot starts from
// init's reset.
class StyleSheetTest : public QObject
{
    Q_OBJECT

    ThemeController theme_;

private Q_SLOTS:
    // Runs before each slot, putting the light theme in force without a fade, so each slot starts
    // from the light palette whatever the one before it did.
    void init() { theme_.apply(ThemeMode::light, false); }

    // Focus may change the outline's colour but not the field's size. The second field takes focus
    // first so that `field` starts unfocused.
    void field_focus_accentOutline_sameSize()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *field = new QLineEdit;
        auto *other = new QLineEdit;
        layout->addWidget(field);
        layout->addWidget(other);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        other->setFocus();
        // Lets the focus change be processed before the resting size and colour are read.
        QApplication::processEvents();
        const QSize rest = field->size();
        QVERIFY2(near(topEdge(field), VisionColors::light().border),
                 qPrintable(topEdge(field).name()));

        field->setFocus();
        // Focus arrives through events, so the check is retried until it holds.
        QTRY_VERIFY(field->hasFocus());
        QApplication::processEvents();
        // Compares against the unfocused size and against the other field's size hint, so a
        // thicker focus line cannot grow the widget.
        QCOMPARE(field->size(), rest);
        QCOMPARE(field->sizeHint(), other->sizeHint());
        QVERIFY2(near(topEdge(field), AppColors::accent), qPrintable(topEdge(field).name()));
        // Both widths of line sit inside the edge: the second pixel row is accent too.
        QVERIFY(near(field->grab().toImage().pixelColor(field->width() / 2, 1), AppColors::accent));
    }

    void field_error_redOutline()
    {
        QLineEdit field;
        // Sized by hand so there is a top edge to sample; grab works without showing the widget.
        field.resize(200, field.sizeHint().height());
        setFieldError(&field, true);
        QVERIFY2(near(topEdge(&field), AppColors::red), qPrintable(topEdge(&field).name()));
        // Clearing the error must bring back the light theme's normal border.
        setFieldError(&field, false);
        QVERIFY(near(topEdge(&field), VisionColors::light().border));
    }

    // Filled variants show their tone's colour. Text and outlined buttons leave the page's light
    // background showing through.
    void button_variantAndTone_fill_data()
    {
        QTest::addColumn<ButtonVariant>("variant");
        QTest::addColumn<Tone>("tone");
        QTest::addColumn<QColor>("fill");
        QTest::newRow("primary accent")
            << ButtonVariant::primary << Tone::accent << QColor(AppColors::accent);
        QTest::newRow("primary danger")
            << ButtonVariant::primary << Tone::danger << QColor(AppColors::danger);
        QTest::newRow("primary warning")
            << ButtonVariant::primary << Tone::warning << QColor(AppColors::warning);
        QTest::newRow("gradient") << ButtonVariant::gradient << Tone::accent
                                  << QColor(AppColors::accent);
        QTest::newRow("text") << ButtonVariant::text << Tone::textMuted
                              << VisionColors::light().background;
        QTest::newRow("outlined") << ButtonVariant::outlined << Tone::danger
                                  << VisionColors::light().background;
    }
    void button_variantAndTone_fill()
    {
        QFETCH(ButtonVariant, variant);
        QFETCH(Tone, tone);
        QFETCH(QColor, fill);
        QWidget page; // unfilled buttons show the page below them
        // Makes the page paint its palette background, which unfilled buttons then show.
        page.setAutoFillBackground(true);
        auto *button = new QPushButton(QStringLiteral("Delete"), &page);
        setButtonStyle(button, variant, tone);
        button->resize(button->sizeHint());
        page.resize(button->size());
        // Near the top-left inside the rounded corner, clear of the text.
        const QColor px = page.grab().toImage().pixelColor(8, 4);
        // Uses a tolerance of 10, wider than the default 4.
        QVERIFY2(near(px, fill, 10), qPrintable(px.name()));
        // Every variant in the table must also set the pointing-hand cursor.
        QCOMPARE(button->cursor().shape(), Qt::PointingHandCursor);
    }

    void label_tone_followsThemeSwitch()
    {
        QLabel label(QStringLiteral("caption"));
        // The label takes its colour from the tone, not a fixed colour, so each theme switch below
        // must repaint it in that theme's textMuted.
        setTextTone(&label, Tone::textMuted);
        theme_.apply(ThemeMode::dark, false);
        QCOMPARE(label.palette().color(QPalette::WindowText), VisionColors::dark().textMuted);
        theme_.apply(ThemeMode::light, false);
        QCOMPARE(label.palette().color(QPalette::WindowText), VisionColors::light().textMuted);
    }

    void switch_isWiderThanCheckBox_andAccentWhenOn()
    {
        QCheckBox box(QStringLiteral("Alerts"));
        QCheckBox toggle(QStringLiteral("Alerts"));
        makeSwitch(&toggle);
        // The switch must be wider than a plain check box by at least the difference between the
        // switch size and the check-box indicator size.
        QVERIFY(toggle.sizeHint().width() >=
                box.sizeHint().width() + AppStyle::kSwitchSize.width() - AppStyle::kCheckBoxSize);
        toggle.setChecked(true);
        // Resized to its hint before the grab, so the sample point lies on the track.
        toggle.resize(toggle.sizeHint());
        const QImage img = toggle.grab().toImage();
        // The track's left end, clear of the knob on the right.
        const QColor px = img.pixelColor(8, img.height() / 2);
        QVERIFY2(near(px, AppColors::accent), qPrintable(px.name()));
    }
};

QTEST_MAIN(StyleSheetTest)
#include "style_sheet_test.moc"
