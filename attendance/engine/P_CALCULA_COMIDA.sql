ALTER PROCEDURE P_CALCULA_COMIDA (
  ANUMASISTENCIA INTEGER)
AS
BEGIN
  UPDATE Asistencia SET MinutosDeComida = DATEDIFF(MINUTE, RegistroEntradaComida, RegistroSalidaComida)
   WHERE NumAsistencia = :ANUMASISTENCIA AND StatusEntradaComida = 'S' AND StatusSalidaComida = 'S';
END^
