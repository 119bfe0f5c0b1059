// The yardstick of the start-up benchmark: a bare Qt Widgets window holding an empty table of the
// port table's size, shown as soon as the application runs.

#include <QApplication>
#include <QMainWindow>
#include <QTableWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("bare"));
    window.setCentralWidget(new QTableWidget(1025, 34, &window));
    window.resize(1024, 700);
    window.show();
    return QApplication::exec();
}
