ALTER PROCEDURE P_GUARDA_SALIDA_COMIDA (
  ANUMASISTENCIA INTEGER,
  AHORACHECADA TIMESTAMP,
  AORIGEN INTEGER)
AS
BEGIN
  UPDATE Asistencia
     SET RegistroSalidaComida = :AHORACHECADA, StatusSalidaComida = 'S', OrigenSalidaComida = :AORIGEN,
         MinutosDeComida = IIF(StatusEntradaComida = 'S', DATEDIFF(MINUTE, RegistroEntradaComida, :AHORACHECADA), 0)
   WHERE NumAsistencia = :ANUMASISTENCIA;
END^
