#pragma once
// The bulletin browsers: from a district to its coverage areas (and, on
// 400, their blocks) and on to the bulletins of the current larval survey or
// treatment and their field activities. Read only; every grid is paged.
#include "platform/db/PagedModel.h"

#include <QDialog>
#include <QSqlDatabase>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTableView;

namespace murva::entomology {

// The statements behind the grids, apart from the screens so that a
// benchmark and the tests reach them without a window.
namespace consbol {
// Survey (module 1) or treatment (module 2) bulletins of an area that have at
// least one field-activity row (in the block, when one is given).
void bindBulletins(db::PagedModel &model, const QSqlDatabase &db, int module, int number, int area,
                   const QString &block = {});
// The field activities of a bulletin.
void bindActivities(db::PagedModel &model, const QSqlDatabase &db, int module, int number, int bulletin);
} // namespace consbol

class TfrmConsBolBase : public QDialog {
    Q_OBJECT
public:
    QComboBox *cbxDsidedis;
    QGroupBox *grbPesTra;
    QLineEdit *edtNridetra;
    QLineEdit *edtDsidetra;
    QTableView *dbgAreAbr;
    QTableView *dbgQuart = nullptr; // 400 only
    QTableView *dbgBol;
    QTableView *dbgAti;
    QPushButton *bitCancelar;

    db::PagedModel *queArea;
    db::PagedModel *queQuart = nullptr;
    db::PagedModel *queBol;
    db::PagedModel *queAti;

    // Fills the module group and preselects the user's district; the
    // constructor runs it.
    void FormShow();
    // The user chose a district item (the lists fill only then).
    void cbxDsidedisChange();

protected:
    TfrmConsBolBase(bool byBlock, QWidget *parent, QSqlDatabase db);

private:
    void areaMoved();
    void blockMoved();
    void bulletinMoved();
    void openBulletins(const QString &block);
    // Makes the first row current (or empties the level below when none).
    void firstRow(QTableView *grid);
    void showError(const QString &message);

    bool m_byBlock;
    QSqlDatabase m_db;
    int m_module = 0;
    int m_number = 0;
    bool m_numberOk = false;
};

class TfrmConsBol400 : public TfrmConsBolBase {
    Q_OBJECT
public:
    explicit TfrmConsBol400(QWidget *parent = nullptr, QSqlDatabase db = {}) : TfrmConsBolBase(true, parent, db) {}
};

class TfrmConsBol401 : public TfrmConsBolBase {
    Q_OBJECT
public:
    explicit TfrmConsBol401(QWidget *parent = nullptr, QSqlDatabase db = {}) : TfrmConsBolBase(false, parent, db) {}
};

void abrirConsBol400(QWidget *parent = nullptr);
void abrirConsBol401(QWidget *parent = nullptr);

} // namespace murva::entomology

inline murva::entomology::TfrmConsBol400 *frmConsBol400 = nullptr;
inline murva::entomology::TfrmConsBol401 *frmConsBol401 = nullptr;
