{ Scans one file with a scanner unit that lexgen generated as ScanLex (any definition) and
  prints the token count, a checksum of the keys and the time taken; with "tokens", prints
  every token instead: its key's ordinal, a tab and its text's length.

    any_scan FILE            the count, checksum and time
    any_scan FILE tokens     every token }
program any_scan;
{$IFDEF FPC}{$MODE DELPHI}{$ENDIF}

uses
  SysUtils, ScanLex;

var
  Scanner: TLexScanner;
  Key: TKey;
  Tokens, Sum: Int64;
  Started: QWord;
begin
  Scanner := TLexScanner.Create;
  Scanner.LoadSource(ParamStr(1));
  Tokens := 0;
  Sum := 0;
  Started := GetTickCount64;
  if ParamStr(2) = 'tokens' then
  begin
    repeat
      Key := Scanner.NextKey;
      WriteLn(Ord(Key), #9, Length(Scanner.KeyText));
    until Scanner.AtEnd;
  end
  else
  begin
    repeat
      Key := Scanner.NextKey;
      Inc(Tokens);
      Sum := Sum + Ord(Key);
    until Scanner.AtEnd;
    WriteLn('tokens ', Tokens, ' keys ', Sum, ' ms ', GetTickCount64 - Started);
  end;
  Scanner.Free;
end.
