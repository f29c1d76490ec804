{ Scans every file of a list (one path a line) with the scanner unit that lexgen generates
  from examples/pascal.ldf (built as PascalLex), each loaded with LoadSource, and prints the
  token count, the bytes read and the time taken. The end-marker token of each file is not counted, so that the count
  compares with a TP Lex scanner's. }
program lexgen_scan;
{$IFDEF FPC}{$MODE DELPHI}{$ENDIF}

uses
  SysUtils, Classes, PascalLex;

var
  Files: TStringList;
  Scanner: TLexScanner;
  Found: TSearchRec;
  I: Integer;
  Tokens, Bytes: Int64;
  Started: QWord;
begin
  Files := TStringList.Create;
  Files.LoadFromFile(ParamStr(1));
  Scanner := TLexScanner.Create;
  Tokens := 0;
  Bytes := 0;
  Started := GetTickCount64;
  for I := 0 to Files.Count - 1 do
  begin
    { The scanner reads the file into the one buffer it scans. }
    if FindFirst(Files[I], faAnyFile, Found) = 0 then
      Inc(Bytes, Found.Size);
    FindClose(Found);
    Scanner.LoadSource(Files[I]);
    repeat
      Scanner.NextKey;
      Inc(Tokens);
    until Scanner.AtEnd;
    Dec(Tokens);
  end;
  WriteLn('tokens ', Tokens, ' bytes ', Bytes, ' ms ', GetTickCount64 - Started);
  Scanner.Free;
  Files.Free;
end.
