#pragma once
// The module selection: a canine survey or an insecticide operation to work
// on. Its OK sets the work context and builds the main menu.
#include <QDialog>
#include <QList>
#include <QSqlRecord>

class QGroupBox;
class QPushButton;
class QTableView;
class QStandardItemModel;

namespace murva::shell {

class RadioGroup;

class TfrmModulos : public QDialog {
    Q_OBJECT
public:
    explicit TfrmModulos(QWidget *parent = nullptr);
    ~TfrmModulos() override;

    RadioGroup *rdgModulo1;
    RadioGroup *rdgModulo2;
    RadioGroup *rdgModulo3;
    RadioGroup *rdgModulo4;
    RadioGroup *rdgModulo5;
    RadioGroup *rdgModulo6;
    QGroupBox *grbTabela;
    QTableView *DBGrid1;
    QPushButton *bitAtualizar;
    QPushButton *bitSair;
    QPushButton *bitUtilitario;

    void rdgModulo2Click();
    void otherGroupClick(RadioGroup *group);
    void bitAtualizarClick();
    void bitSairClick();

    // The rows listed and the grid's current row.
    const QList<QSqlRecord> &rows() const { return m_rows; }
    int currentRow() const;
    void setCurrentRow(int row);

    // Which logo a survey's description calls for: before the menu build
    // (true: the collaring logo) and the final one.
    static bool logoBeforeMenu(const QString &descinca);
    static bool finalLogo(const QString &descinca);

private:
    void closeLists();
    void clearOthers(RadioGroup *chosen);
    void openList(bool canine);

    QStandardItemModel *m_model;
    QList<QSqlRecord> m_rows;
    bool m_canine = false;
    bool m_listed = false;
};

} // namespace murva::shell

inline murva::shell::TfrmModulos *frmModulos = nullptr;
