{ Scans every file of a list (one path a line) with the scanner unit that lexgen generates
  from examples/pascal.ldf (built as PascalLex), each loaded with LoadSource, and prints the
  token count, the bytes read and the time taken. The end-marker token of each file is not
  counted, so that the count compares with a TP Lex scanner's.

    lexgen_scan FILES.txt           the count, bytes and time
    lexgen_scan FILES.txt tokens    every token instead: its class as the TP Lex scanner
                                    (pascal_tokens.l) numbers them, a tab and its text
                                    escaped, each file after a line "== PATH"
    lexgen_scan FILES.txt keytext   the count, bytes and time, taking KeyText of every token
    lexgen_scan FILES.txt start     the same with TokenStart and TokenLength instead
    lexgen_scan FILES.txt place     the same with KeyText, TokenLine and TokenCol }
program lexgen_scan;
{$IFDEF FPC}{$MODE DELPHI}{$ENDIF}

uses
  SysUtils, Classes, PascalLex;

{ The class that the TP Lex scanner gives the token. }
function ClassOf(Key: TKey): Integer;
begin
  case Key of
    kundef: Result := 7;
    kidentifier: Result := 2;
    kinteger, kreal, kcharcode: Result := 3;
    kstringconst: Result := 4;
    kcomment, kdirective: Result := 5;
    kplus..kat: Result := 6;
  else
    Result := 1;
  end;
end;

function Escape(const S: AnsiString): AnsiString;
const
  Hex: array [0..15] of AnsiChar = '0123456789ABCDEF';
var
  I: Integer;
begin
  Result := '';
  for I := 1 to Length(S) do
    if (S[I] < ' ') or (S[I] >= #127) or (S[I] = '\') then
      Result := Result + '\x' + Hex[Ord(S[I]) shr 4] + Hex[Ord(S[I]) and 15]
    else
      Result := Result + S[I];
end;

var
  Files: TStringList;
  Scanner: TLexScanner;
  Dump: Boolean;
  Mode: string;
  Sum: Int64;
  Key: TKey;
  Found: TSearchRec;
  I: Integer;
  Tokens, Bytes: Int64;
  Started: QWord;
begin
  Files := TStringList.Create;
  Files.LoadFromFile(ParamStr(1));
  Dump := ParamStr(2) = 'tokens';
  Mode := ParamStr(2);
  Sum := 0;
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
    if Dump then
    begin
      WriteLn('== ', Files[I]);
      repeat
        Key := Scanner.NextKey;
        if not Scanner.AtEnd then
          WriteLn(ClassOf(Key), #9, Escape(Scanner.KeyText));
      until Scanner.AtEnd;
      Continue;
    end;
    { What a caller reads of every token is summed, so that none of it is left out. }
    if Mode = 'keytext' then
      repeat
        Scanner.NextKey;
        Inc(Sum, Length(Scanner.KeyText));
        Inc(Tokens);
      until Scanner.AtEnd
    else if Mode = 'start' then
      repeat
        Scanner.NextKey;
        Inc(Sum, Ord(Scanner.TokenStart^) + Scanner.TokenLength);
        Inc(Tokens);
      until Scanner.AtEnd
    else if Mode = 'place' then
      repeat
        Scanner.NextKey;
        Inc(Sum, Length(Scanner.KeyText) + Scanner.TokenLine + Scanner.TokenCol);
        Inc(Tokens);
      until Scanner.AtEnd
    else
      repeat
        Scanner.NextKey;
        Inc(Tokens);
      until Scanner.AtEnd;
    Dec(Tokens);
  end;
  if not Dump then
    WriteLn('tokens ', Tokens, ' bytes ', Bytes, ' ms ', GetTickCount64 - Started,
      ' sum ', Sum);
  Scanner.Free;
  Files.Free;
end.
