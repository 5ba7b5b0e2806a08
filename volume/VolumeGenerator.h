#pragma once
#include "platform/db/Transaction.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>

namespace murva::volume {

// The volume of a large city's year: nine districts with their coverage
// areas, blocks and streets, a canine survey of 200,000 bulletins and
// 1,000,000 samples with their exams, protocols and animal histories, and an
// insecticide operation of 50,000 spraying bulletins with their properties.
struct Volume {
    int canineBulletins = 200000;
    int samplesPerBulletin = 5;
    int sprayingBulletins = 50000;
    int propertiesPerSprayingBulletin = 5;
    int areasPerDistrict = 40;
    int blocksPerArea = 150;
    int streets = 12000;
    int numbersPerStreet = 50;
    int staffPerDistrict = 60;
    int bulletinsPerProtocol = 20; // at most, of one week of a district

    // The same city at a fraction (or a multiple) of its size; MURVA_BENCH_SCALE
    // sets it for the benchmark programs.
    static Volume scaled(double factor);
    static Volume fromEnvironment();
};

// The block `block` (from 1) of the area `area` (from 1) of the district of
// index `district` (0 for 1000 .. 8 for 9000): blocks are numbered across the
// whole city, so that a block code, alone or with its sector, names one block
// of one area, as the street pickers and the district-wide block searches
// expect.
int blockNumber(const Volume &v, int district, int area, int block);
QString blockCode(const Volume &v, int district, int area, int block);

// The street that the block faces: one of its own area's streets (street s
// lies in the district of index (s - 1) % 9 and in its area
// ((s - 1) / 9) % areas + 1), or, in a city too small to give every area a
// street, one of its district's. Bulletins and samples typed on a block name
// this street, and the street pickers offer it for the block.
int blockStreet(const Volume &v, int district, int area, int block);
// The k-th house number (from 0) of a street, as the address database lists it.
int houseNumber(int street, int k);
// The street's postal code: eight digits, the city's prefix then the street.
QString postalCode(int street);

// The year of the generated city: its surveys, operation, weeks and days.
inline constexpr int kVolumeYear = 2026;

// Rows written per table.
struct Filled {
    QList<QPair<QString, qint64>> tables;
    qint64 total() const;
};

// Fills the empty databases of an installation (central and address
// databases with their schemas; the address database reachable from the
// central connection under its cross-database name, as the program sets it
// up) with a year of `volume`. The data are made up
// but shaped as the screens write them (keys, codes, dates of the year,
// results, collar sizes), the same on every run.
Filled fillYear(const QSqlDatabase &main, const QSqlDatabase &padrao, const Volume &volume);

// A write transaction on one connection that several BatchInserts share,
// committed and begun again every so many rows.
class WriteWindow {
public:
    explicit WriteWindow(const QSqlDatabase &db);
    ~WriteWindow();
    void wrote(qint64 rows);
    void finish();

private:
    void begin();
    QSqlDatabase m_db;
    qint64 m_rows = 0;
    std::unique_ptr<db::Transaction> m_transaction;
};

// Many rows into one table, several rows per bound statement, inside the
// window's transactions (or its own when given none).
class BatchInsert {
public:
    BatchInsert(const QSqlDatabase &db, const QString &table, const QStringList &columns,
                WriteWindow *window = nullptr);
    ~BatchInsert();
    void add(const QVariantList &row);
    // Writes what is pending and commits; returns the rows written.
    qint64 finish();

private:
    void flush();
    QString statement(int rows) const;
    QSqlDatabase m_db;
    std::unique_ptr<WriteWindow> m_own;
    WriteWindow *m_window;
    QString m_table;
    QStringList m_columns;
    int m_rowsPerStatement;
    QVariantList m_pending;
    int m_pendingRows = 0;
    qint64 m_written = 0;
    std::unique_ptr<QSqlQuery> m_full; // the prepared statement of a full batch
};

} // namespace murva::volume
