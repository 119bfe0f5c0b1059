// The yardstick of the start-up benchmark: a bare Qt Widgets window holding a table of the port
// table's size, shown as soon as the application runs. Given a TP.csv (GBK), it first reads the file
// into the table, one line a row, so that it decodes and shows the same Chinese names as the window;
// without one the table stays empty.

#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QStringDecoder>
#include <QTableWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("bare"));
    auto *table = new QTableWidget(1025, 34, &window);
    if (argc > 1) {
        QFile file(QString::fromLocal8Bit(argv[1]));
        if (!file.open(QIODevice::ReadOnly))
            return 2;
        QStringDecoder gbk("GBK", QStringDecoder::Flag::Stateless);
        const QString text = gbk.decode(file.readAll());
        int row = 0;
        for (QStringView line : QStringView(text).split(u'\n')) {
            if (line.endsWith(u'\r'))
                line.chop(1);
            if (line.isEmpty() || row >= table->rowCount())
                continue;
            int column = 0;
            for (QStringView field : line.split(u',')) {
                if (column >= table->columnCount())
                    break;
                table->setItem(row, column++, new QTableWidgetItem(field.toString()));
            }
            ++row;
        }
    }
    window.setCentralWidget(table);
    window.resize(1024, 700);
    window.show();
    return QApplication::exec();
}
