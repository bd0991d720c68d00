// Prints the colour of Qt's button-face palette role on the current display as "R,G,B": the
// colour that client area not covered by a photograph shows.
#include <QApplication>
#include <QPalette>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const QColor face = QApplication::palette().color(QPalette::Active, QPalette::Button);
    std::printf("%d,%d,%d\n", face.red(), face.green(), face.blue());
    return 0;
}
