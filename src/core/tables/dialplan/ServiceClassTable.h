#pragma once

#include "core/tables/common/LibraryTable.h"
#include "core/tables/dialplan/ReferenceFieldTable.h"
#include "core/tables/dialplan/ServiceClassRules.h"
#include "core/tables/dialplan/ServiceItemRules.h"
#include "core/tables/grid/StringGrid.h"

#include <QObject>

class QIODevice;

namespace taroba {

class FieldIdFile;
class Prompter;
class RouteTable;
class TLanguage_Pack;

// The service class table "Srv.csv": 32 classes, each with a name, a class flag and 64 items; an
// item grants one route group of the route table and carries an item flag. Two grids: the class
// list (row c is class c) and the item grid (item i of class c is row 64 x (c - 1) + i), whose
// columns follow "ini/Srv_FieldsIDTbl.csv" and whose filter shows one class. Flags are held as pack
// texts in the grids and as codes in the file. The names of the granted route groups come from the
// route table given to the constructor and follow every change of its group names.
class ServiceClassTable : public QObject, public LibraryTable
{
    Q_OBJECT
public:
    static constexpr int ClassCount = 32;
    static constexpr int ItemsPerClass = 64;
    static constexpr int ItemRows = ClassCount * ItemsPerClass;
    enum FieldId {
        ClassNumberField = 1,
        ClassNameField = 2,
        RouteGroupField = 3,
        ItemFlagField = 4,
        ItemNumberField = 5,
        ClassFlagField = 6,
        GroupNameField = 10,
    };

    ServiceClassTable(const TLanguage_Pack &pack, Prompter &prompter, const RouteTable &routes,
                      const QString &iniFolder, QObject *parent = nullptr);

    StringGrid &classGrid() { return m_classes; }
    const StringGrid &classGrid() const { return m_classes; }
    StringGrid &itemGrid() { return m_items; }
    const StringGrid &itemGrid() const { return m_items; }
    ServiceClassRules &classRules() { return m_classRules; }
    ServiceItemRules &itemRules() { return m_itemRules; }
    const TLanguage_Pack &pack() const { return m_pack; }
    Prompter &prompter() const { return m_prompter; }
    QString iniFolder() const { return m_iniFolder; }
    void setIniFolder(const QString &folder) { m_iniFolder = folder; }

    static int rowOf(int classNumber, int item) { return ItemsPerClass * (classNumber - 1) + item; }
    int columnOf(int id) const { return m_fields.columnOf(id); }
    int idOfColumn(int column) const;

    // The texts the drop-down lists offer, and the file codes of the texts shown.
    QStringList classFlagEntries() const;
    QStringList itemFlagEntries() const;
    QString classFlagText(const QString &code) const;
    QString itemFlagText(const QString &code) const;
    QString classFlagCode(const QString &text) const;
    QString itemFlagCode(const QString &text) const;

    // Reads the field table, lays out both grids and numbers the 2048 item rows. False (the error
    // shown) when the field table is missing or broken.
    bool InitServiceClassColumns();
    // Loads a service class file. False when it could not be read or a bad line stopped the load;
    // the table is then exactly as before.
    bool LoadServiceClasses(const QString &path);
    bool LoadServiceClasses(QIODevice &device, const QString &path);
    bool BuildServiceClassGrid(const FieldIdFile &image, const QString &path);
    // The file as the writer puts it; empty with *error when a value cannot be written.
    QByteArray serviceClassBytes(QString *error = nullptr, int *itemsWritten = nullptr) const;
    // Writes the file; with no item granted it says so (and writes the header alone).
    bool writeServiceClasses(QIODevice &device, QString *error = nullptr) const;
    bool SaveServiceClasses(const QString &path, QString *error = nullptr) const; // atomic

    void SelectServiceClass(int row);
    // The route group names of every item anew from the route table.
    void RefreshRouteGroupNames();
    void refreshGroupName(int row);
    // Clears route group, flag and group name of the current item row.
    bool ClearServiceClassItem();
    // Asks, then loads "ini/Srv_Def.csv". False when refused or the load failed.
    bool RestoreDefaultServiceClasses();
    // The save-library button: all 2048 items show until a class is selected again.
    void switchOffItemFilter();

    // What keeps class c (1 to 32) out of the file although it holds a name or flag: the title of
    // the route group column, since none of its items grants one. Empty when the class is written
    // or holds nothing.
    QString classLeftOut(int c) const;
    QStringList rowsDroppedAtSave() const override;

    // As one table of a library.
    QString fileName() const override { return QStringLiteral("Srv.csv"); }
    bool setUp() override { return InitServiceClassColumns(); }
    void retitle() override;
    bool load(QIODevice &device, const QString &path) override { return LoadServiceClasses(device, path); }
    void reset() override;
    bool save(QIODevice &device, QString *error) const override { return writeServiceClasses(device, error); }
    QList<StringGrid *> grids() override { return {&m_classes, &m_items}; }

private:
    struct FlagTexts {
        QString classOn, classOff, itemOn, itemOff;
    };
    FlagTexts currentFlagTexts() const;
    QList<QStringList> emptyItemRows() const;
    QList<QStringList> emptyClassRows() const;
    void titleGrids();
    QString routeGroupName(const QString &groupCell) const;

    const TLanguage_Pack &m_pack;
    Prompter &m_prompter;
    const RouteTable &m_routes;
    QString m_iniFolder;
    ReferenceFieldTable m_fields;
    FlagTexts m_flagTexts; // the flag texts the grids hold, for a language change
    StringGrid m_classes;
    StringGrid m_items;
    ServiceClassRules m_classRules;
    ServiceItemRules m_itemRules;
};

} // namespace taroba
