ALTER PROCEDURE P_GUARDA_ENTRADA_COMIDA (
  ANUMASISTENCIA INTEGER,
  AHORACHECADA TIMESTAMP,
  AORIGEN INTEGER,
  AHORARIOGENERALCOMIDA INTEGER)
AS
BEGIN
  IF (AHORARIOGENERALCOMIDA > 0) THEN
    UPDATE Asistencia
       SET RegistroEntradaComida = :AHORACHECADA, OrigenEntradaComida = :AORIGEN, StatusEntradaComida = 'S',
           EntradaComida = :AHORACHECADA,
           SalidaComida = DATEADD(MinutosParaComida MINUTE TO CAST(:AHORACHECADA AS TIMESTAMP))
     WHERE NumAsistencia = :ANUMASISTENCIA;
  ELSE
    UPDATE Asistencia
       SET RegistroEntradaComida = :AHORACHECADA, OrigenEntradaComida = :AORIGEN, StatusEntradaComida = 'S'
     WHERE NumAsistencia = :ANUMASISTENCIA;
END^
