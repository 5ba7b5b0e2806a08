#pragma once
// "Atividade do Endereço": for one street address and its block, within a
// period, the larval surveys that found positive samples there, the surveys
// and treatments of the block and the treatments of the address. Printed in
// the frame of the numbered larval reports; the older spraying search asks
// for it by class name ("TfrmRelAtividadeEnd") with its selected row.
#include "entomology/ReportFrame.h"

#include <QDate>

namespace murva::entomology {

struct EnderecoAtividade {
    QString logradouro; // street code
    QString numero;     // house number
    QString quadra;     // block as the row holds it; padded to five here
    QDate inicio, fim;  // the period, the last day whole
};

// "Fec" prints "CASA FECHADO", "Rec" "RECUSA", nothing "TRATADO"; other
// marks as stored.
QString situacaoPendencia(const QVariant &cdpenloc);

class TfrmRelAtividadeEnd : public NumberedReport {
public:
    TfrmRelAtividadeEnd(const EnderecoAtividade &endereco, const QSqlDatabase &db);

    const EnderecoAtividade &endereco() const { return m_endereco; }

protected:
    void load() override;

private:
    void lay(report::Feed &feed);

    EnderecoAtividade m_endereco;
    QString m_enderecoTexto;
    report::Rows m_positivas, m_pesquisasQuadra, m_tratamentosEndereco, m_tratamentosQuadra;
    report::Band *m_tituloPositivas, *m_positiva, *m_tituloQuadra, *m_pesquisaQuadra;
    report::Band *m_tituloTratamento, *m_tratamento, *m_tituloTratQuadra, *m_tratQuadra, *m_inquerito;
};

// The request of the spraying search: values "logradouro", "numero",
// "quadra", "inicio" and "fim" (dates).
void registerRelAtividadeEnd();

} // namespace murva::entomology
