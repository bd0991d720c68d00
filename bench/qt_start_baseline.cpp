// Qt Widgets' own start-up floor: a minimal Qt Widgets program that shows one window (titled
// "baseline") of Frm1's client size at the screen's logical dpi, painted in two colours (so the
// window timer counts it painted), and runs until it is closed or stopped.  The memory baseline
// stays the separate, empty bench_qt_baseline.
#include <QApplication>
#include <QPainter>
#include <QWidget>

#include <cmath>

namespace {

class TwoColourWindow : public QWidget {
  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0xd4, 0xd0, 0xc8));
        painter.fillRect(QRect(0, 0, width() / 2, height() / 2), QColor(0x40, 0x40, 0x40));
    }
};

int Pixels(int twips, qreal dotsPerInch) {
    return static_cast<int>(std::lround(twips * dotsPerInch / 1440.0));
}

}  // namespace

int main(int argc, char** argv) {
    // The program's own rounding policy: 120 dpi stays one device pixel per logical pixel.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::Floor);
    QApplication application(argc, argv);
    TwoColourWindow window;
    window.setWindowTitle(QStringLiteral("baseline"));
    window.resize(Pixels(4716, window.logicalDpiX()), Pixels(3564, window.logicalDpiY()));
    window.show();
    return QApplication::exec();
}
