// The memory baseline: a minimal Qt Widgets program that shows one empty window (titled
// "baseline") and runs until it is closed or stopped.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("baseline"));
    window.resize(393, 297);
    window.show();
    return QApplication::exec();
}
