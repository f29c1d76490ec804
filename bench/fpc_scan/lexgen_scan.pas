{ Scans every file of a list (one path a line) with the scanner unit that lexgen generates
  from examples/pascal.ldf (built as PascalLex) and prints the token count, the bytes read
  and the time taken. The end-marker token of each file is not counted, so that the count
  compares with a TP Lex scanner's. }
program lexgen_scan;
{$IFDEF FPC}{$MODE DELPHI}{$ENDIF}

uses
  SysUtils, Classes, PascalLex;

var
  Files: TStringList;
  Scanner: TLexScanner;
  Stream: TFileStream;
  Text: AnsiString;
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
    { Read as the TP Lex program does, then scan from memory. }
    Stream := TFileStream.Create(Files[I], fmOpenRead or fmShareDenyWrite);
    try
      SetLength(Text, Stream.Size);
      if Length(Text) > 0 then
        Stream.ReadBuffer(Text[1], Length(Text));
    finally
      Stream.Free;
    end;
    Inc(Bytes, Length(Text));
    Scanner.LoadText(Text);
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
