/*
 * Writes one generated larval survey and one treatment with no random numbers, so the same Volume
 * gives the same rows again. Both functions insert their single header row first, then walk
 * districts, areas, ten bulletins and twenty properties, feeding one BatchInsert per table through
 * a shared WriteWindow. Block codes, and the survey's streets and house numbers, come from the
 * generator's own formulas, so they match a city that fillYear wrote with the same Volume. The
 * batches must be finished before the window, whose finish commits what is left.
 */
#include "volume/LarvalVolume.h"

#include "platform/db/Query.h"
#include "volume/VolumeGenerator.h"

namespace murva::volume {

qint64 fillLarvalSurvey(QSqlDatabase db, const Volume &v)
{
    qint64 inspected = 0;
    db::execute(db, QStringLiteral("insert into qe701001 (nridepes, dsidepes, tpidepes, peamopes, dtinipes, dtfimpes)"
                                   " values (1, 'LIRA GERADO', 'LI', 10, :i, :f)"),
                {{QStringLiteral("i"), QDateTime(QDate(kVolumeYear, 1, 10), QTime())},
                 {QStringLiteral("f"), QDateTime(QDate(kVolumeYear, 1, 20), QTime())}});
    WriteWindow window(db);
    BatchInsert bulletins(db, QStringLiteral("qe701002"),
                          {"nridepes", "nrideati", "nridedis", "nrideaab", "cdauxsan", "dtreaati"}, &window);
    BatchInsert properties(db, QStringLiteral("qe701003"), {"nridepes", "nrideati", "nrideamo", "cdquactm", "tpuniamo"}, &window);
    BatchInsert tubes(db, QStringLiteral("qe701004"),
                      {"nridepes", "nrideati", "nrideamo", "nrideexa", "nridedep", "nraegexa", "nralbexa", "nroutexa"}, &window);
    // The address of each positive property, on a street of its block.
    BatchInsert positives(db, QStringLiteral("qe701005"),
                          {"nridepes", "nrideati", "nrideamo", "nridelog", "nrendenp", "dscomenp"}, &window);
    int bulletin = 0;
    for (int d = 1; d <= 9; ++d)
        for (int a = 1; a <= v.areasPerDistrict; ++a)
            for (int b = 0; b < 10; ++b) {
                // The number runs on through the whole city; it does not restart in each district
                // as the canine and spraying bulletins do.
                ++bulletin;
                bulletins.add({1, bulletin, d * 1000, d * 1000 + a, 1, QDateTime(QDate(kVolumeYear, 1, 12), QTime())});
                for (int p = 1; p <= 20; ++p) {
                    // With 30 blocks, b = 0 and p = 2 give block 3, which moves on to 4, while
                    // block 30 wraps to 1. No multiple of three is left.
                    int blk = 1 + (b * 20 + p) % v.blocksPerArea;
                    if (blk % 3 == 0)
                        blk = blk == v.blocksPerArea ? 1 : blk + 1;
                    properties.add({1, bulletin, p, blockCode(v, d - 1, a, blk), p % 5 == 0 ? "PE" : "R"});
                    if (p % 2 == 0)
                        tubes.add({1, bulletin, p, 1, 1, p % 8 == 0 ? 3 : 0, 0, 0});
                    if (p % 8 == 0) {
                        // Properties 8 and 16 of a bulletin are the positive ones. The modulo
                        // keeps the house index below numbersPerStreet, so the address is one the
                        // city has.
                        const int street = blockStreet(v, d - 1, a, blk);
                        positives.add({1, bulletin, p, street, houseNumber(street, p % v.numbersPerStreet), QString()});
                    }
                    ++inspected;
                }
            }
    // A batch holds its last rows until finish(), and the window commits them; without these calls
    // the remainder would be lost.
    bulletins.finish();
    properties.finish();
    tubes.finish();
    positives.finish();
    window.finish();
    return inspected;
}

qint64 fillLarvalTreatment(QSqlDatabase db, const Volume &v)
{
    qint64 treated = 0;
    // The last column ties the treatment to survey 1, the number that fillLarvalSurvey inserts.
    db::execute(db, QStringLiteral("insert into qe701010 (nridetra, dsidetra, tporitra, dtinitra, dtfintra, nridepes)"
                                   " values (1, 'TRATAMENTO GERADO', 'FOCAL', :i, :f, 1)"),
                {{QStringLiteral("i"), QDateTime(QDate(kVolumeYear, 2, 1), QTime())},
                 {QStringLiteral("f"), QDateTime(QDate(kVolumeYear, 2, 28), QTime())}});
    WriteWindow window(db);
    BatchInsert bulletins(db, QStringLiteral("qe701011"),
                          {"nridetra", "nrideatt", "nridedis", "tpidetra", "nrideaab", "cdauxsan", "dtreaatt"}, &window);
    BatchInsert properties(db, QStringLiteral("qe701012"),
                           {"nridetra", "nrideatt", "nrideloc", "cdquactm", "tpuniloc", "qtlarloc", "qtaduloc", "cdpenloc"}, &window);
    BatchInsert addresses(db, QStringLiteral("qe701013"),
                          {"nridetra", "nrideatt", "nrideloc", "nridelog", "nrendent", "dscoment", "tpsitent"}, &window);
    static const char *units[] = {"R", "R", "R", "C", "TB", "PE", "Out", "."};
    int bulletin = 0;
    for (int d = 1; d <= 9; ++d)
        for (int a = 1; a <= v.areasPerDistrict; ++a)
            for (int b = 0; b < 10; ++b) {
                ++bulletin;
                // Bulletins 0, 3, 6 and 9 of an area are "FR", the other six "F"; the dates run
                // from 1 to 10 February.
                bulletins.add({1, bulletin, d * 1000, b % 3 ? "F" : "FR", d * 1000 + a, 1 + b % 4,
                               QDateTime(QDate(kVolumeYear, 2, 1 + b), QTime())});
                for (int p = 1; p <= 20; ++p) {
                    // Properties 3 and 13 get "Fec", 7 and 17 "Rec"; the empty text of the others
                    // also means that no address row follows.
                    const char *pendency = p % 10 == 3 ? "Fec" : p % 10 == 7 ? "Rec" : "";
                    // The block depends on p alone, so the ten bulletins of an area go over the
                    // same blocks.
                    properties.add({1, bulletin, p, blockCode(v, d - 1, a, 1 + p % v.blocksPerArea), units[p % 8], p % 3, p % 2, pendency});
                    if (*pendency)
                        addresses.add({1, bulletin, p, 100, p, QString(), b % 2 ? "N" : "S"});
                    ++treated;
                }
            }
    bulletins.finish();
    properties.finish();
    addresses.finish();
    window.finish();
    return treated;
}

} // namespace murva::volume
