{$IFDEF FPC}{$MODE DELPHI}{$ENDIF}
unit {%unitname};

{%contact}
{%command}
{ A SynEdit highlighter that colours the tokens of a lexgen definition, found with the same
  tables as the scanner unit generated from it. Regenerate it with "lexgen highlighter"
  instead of editing it by hand. }

{$H+}{$R-}{$Q-}

interface

uses
  SysUtils, Classes, Graphics, SynEditHighlighter;

type
{%keys}

type
  { The attributes a token is coloured with. }
  TLxAttrKind = (lakText, lakComment, lakDirective, lakIdentifier, lakKeyword, lakNumber,
    lakSpace, lakString, lakSymbol);

  { note [lines]
    SynEdit hands the highlighter one line at a time, without its line end. The line is
    scanned as the scanner unit sees it: its characters, then a line end (#10). A token
    that reads on past the line end goes on on the next line: the rest of the line is
    coloured as that token, and the range of the line tells the next line where to carry
    on (see note [range]). }
  {%hlclass} = class(TSynCustomHighlighter)
  private
    FAttri: array [TLxAttrKind] of TSynHighlighterAttributes;
    FLine: AnsiString;         { the line, #10 for its end, then #26 standing for the next line }
    FText: PAnsiChar;          { FText[i] is FLine[i] }
    FLineLen: Integer;         { characters of the line itself }
    FBeyond: Integer;          { index of the #26: reading it means reading the next line }
{<hlcells}
    FPos: Integer;             { the scanner's position, as in the scanner unit }
    NextChar: Boolean;
    FHitBeyond: Boolean;       { the current token has read the next line }
{>hlcells}
    FRange: Integer;           { see note [range] }
    FNext: Integer;            { the character after the current token }
    FTokenPos: Integer;        { the current token is FLine[FTokenPos .. FTokenEnd - 1] }
    FTokenEnd: Integer;
    FTokenKey: TKey;
    FTokenSkipped: Boolean;
    FTokenContinues: Boolean;
    FEol: Boolean;
    FHasSkip: Boolean;
    FSkipSet: set of AnsiChar;
{<hltable}
    FVainFrom: array of Integer;  { see note [read in vain] }
    FVainStates: array of array of LongInt;
    FVainCount: Integer;
{>hltable}
    function GetAttri(Index: Integer): TSynHighlighterAttributes;
    procedure SetAttri(Index: Integer; Value: TSynHighlighterAttributes);
{<hlcells}
    function Chx: AnsiChar;
    function TakeDoubled(X: AnsiChar): Boolean;
    function TakeEscaped(X: AnsiChar): Boolean;
    procedure RunSet(const S: TSysCharSet; Letter: AnsiChar);
    function RunUnits(const S: TSysCharSet; Letter: AnsiChar; C: AnsiChar;
      Doubled: Boolean): Boolean;
    function FindClosing(Index: Integer): Boolean;
{>hlcells}
{<hltable}
    function VainLimit: Integer;
    function Vain(Row: NativeInt; At: Integer): Boolean;
    procedure KeepVain(Row: NativeInt; Start, From, Stop: Integer);
{>hltable}
    procedure ScanToken(Resume: Integer);
    procedure FindToken;
    function WordAttr(Default: TLxAttrKind): TLxAttrKind;
  protected
    function GetDefaultAttribute(Index: Integer): TSynHighlighterAttributes; override;
  public
    constructor Create(AOwner: TComponent); override;
    class function GetLanguageName: string; override;
    function GetEol: Boolean; override;
    function GetRange: Pointer; override;
    procedure SetRange(Value: Pointer); override;
    procedure ResetRange; override;
    procedure SetLine(const NewValue: string; LineNumber: Integer); override;
    procedure Next; override;
    function GetToken: string; override;
    procedure GetTokenEx(out TokenStart: PChar; out TokenLength: Integer); override;
    function GetTokenAttribute: TSynHighlighterAttributes; override;
    { Ord of the token's key; -1 for skipped characters. }
    function GetTokenKind: Integer; override;
    function GetTokenPos: Integer; override;
    { The key of the current token (kundef for characters that no token matches and for
      skipped characters). }
    property TokenKey: TKey read FTokenKey;
    { True when the current token is a run of skipped characters. }
    property TokenSkipped: Boolean read FTokenSkipped;
    { True when the current token began on an earlier line. }
    property TokenContinues: Boolean read FTokenContinues;
  published
    property TextAttri: TSynHighlighterAttributes index Ord(lakText) read GetAttri write SetAttri;
    property CommentAttri: TSynHighlighterAttributes index Ord(lakComment) read GetAttri write SetAttri;
    property DirectiveAttri: TSynHighlighterAttributes index Ord(lakDirective) read GetAttri write SetAttri;
    property IdentifierAttri: TSynHighlighterAttributes index Ord(lakIdentifier) read GetAttri write SetAttri;
    property KeywordAttri: TSynHighlighterAttributes index Ord(lakKeyword) read GetAttri write SetAttri;
    property NumberAttri: TSynHighlighterAttributes index Ord(lakNumber) read GetAttri write SetAttri;
    property SpaceAttri: TSynHighlighterAttributes index Ord(lakSpace) read GetAttri write SetAttri;
    property StringAttri: TSynHighlighterAttributes index Ord(lakString) read GetAttri write SetAttri;
    property SymbolAttri: TSynHighlighterAttributes index Ord(lakSymbol) read GetAttri write SetAttri;
  end;

{ The name of a key as declared, such as 'kundef'. }
function KeyName(Key: TKey): string;
{<hlreg}

{ Puts the highlighter on the component palette. }
procedure Register;
{>hlreg}

implementation

uses
  TypInfo;

{<hlcells}
type
  TCellOp = (Nop, UseCase, NoCase, SDSet, SXSet, SSet, SESet, SDESet, SXESet,
             MDSet, MXSet, MSet, MESet, MDESet, MXESet, Block);

  TICell = record
    Nha: Integer;
    Nva: Integer;
    Ch: AnsiChar;
    Op: TCellOp;
    K: TKey;
  end;

  { The closing text of a block, in lower case unless Exact. }
  TLxClosing = record
    Text: AnsiString;
    Exact: Boolean;
  end;

{>hlcells}
const
{%cset}
{<hlcells}
{%cdxchar}
{%clex}
{%cclose}
{>hlcells}
{<hltable}
{%hlstates}
  LxShortRun = 64;
{>hltable}
{%hlattrs}
type
  { A word coloured with an attribute of its own where it stands as an identifier; see
    note [words]. }
  TLxWord = record
    Text: AnsiString;   { in lower case }
    Attr: TLxAttrKind;
  end;

const
{%hlwords}
const
{<hlcells}
  LxMaxLevel = 127;
  LxMaxAccept = 127;
{>hlcells}
  LxAttrNames: array [TLxAttrKind] of string = ('Text', 'Comment', 'Directive',
    'Identifier', 'Reserved word', 'Number', 'Space', 'String', 'Symbol');
  LxAttrStoredNames: array [TLxAttrKind] of string = ('Text', 'Comment', 'Directive',
    'Identifier', 'Keyword', 'Number', 'Space', 'String', 'Symbol');

type
{<hlcells}
  TLxLevel = record
    Cell: Integer;
    Pos: Integer;
  end;

{>hlcells}
  { Learns the skip set from the skip step; see note [skip step] of the scanner unit. }
  TLxSkipProbe = class
  public
    NextChar: Boolean;
    FLetter: AnsiChar;
    FFound: Boolean;
    function Chx: AnsiChar;
    function GetSet(Letter: AnsiChar): TSysCharSet;
    property CSet[Letter: AnsiChar]: TSysCharSet read GetSet;
    procedure Run;
  end;

function TLxSkipProbe.Chx: AnsiChar;
begin
  Result := #0;
end;

function TLxSkipProbe.GetSet(Letter: AnsiChar): TSysCharSet;
begin
  FLetter := Letter;
  FFound := True;
  Result := [];
end;

procedure TLxSkipProbe.Run;
begin
  NextChar := True;
  FFound := False;
  {%skipset}
end;

function KeyName(Key: TKey): string;
begin
  Result := GetEnumName(TypeInfo(TKey), Ord(Key));
end;

procedure LxRangeError;
begin
  raise ERangeError.Create('Range check error');
end;

{<hlcells}
{ note [range]
  The range of a line is 0 when every token ends on it. Otherwise it names the cell at which
  the scanner stood when it read on past the line end, and how: 2 * cell + 1 when that cell
  was still to be tried with the next character, 2 * cell + 2 when the cell was reading a
  run of its set or, for a Block cell, looking for its closing text. The next line starts
  there instead of at a new token; what had been matched before the line end is not looked
  at again, so a token that would need to back up into the line before is cut at the line
  start. A closing text is one line end or holds none, so an occurrence of it never begins
  on one line and ends on the next. }

{ The key a token that stands at Cell will get: the first key along its cells. }
function LxExpectedKey(Cell: Integer): TKey;
var
  Guard: Integer;
begin
  Result := kundef;
  Guard := 0;
  while (Cell > 0) and (Cell <= High(CLex)) and (Guard <= High(CLex)) do
  begin
    if CLex[Cell].K <> kundef then
    begin
      Result := CLex[Cell].K;
      Exit;
    end;
    Cell := CLex[Cell].Nha;
    Inc(Guard);
  end;
end;

{>hlcells}
{<hltable}
{ note [range]
  The range of a line is 0 when every token ends on it. Otherwise the scan read the line end
  and wants the next line to decide the token (a block whose closing text is not on the line,
  a run of a set that takes line ends, ...), and the range is the row of the state that it
  stood in then, plus 1. The next line starts in that state instead of at a new token, with
  a register that holds no character: what had been matched before the line end is not looked
  at again, so a token that would need to fall back into the line before ends with that line,
  and the next line starts afresh. The part of the token on a line is coloured as the key of
  the nearest state that stands for a token (LxCarry).
  A scan that matched a token earlier on the line and reads on to the line end only in search
  of a longer token of the same key (a pattern that goes on past the closing text of another)
  is not carried: it ends at its match, as the scanner's does where the text ends there, so a
  closed comment never runs on into the next lines. Carried are a token that has matched
  nothing on the line yet, one that matched only as another key (an open block after its
  opening text, which is a token of its own: "(" before "(*"), and one whose state at the
  line end is a match (a run that takes line ends), which ends with the line before if the
  next line does not take it on. }

{>hltable}
{ {%hlclass} }

constructor {%hlclass}.Create(AOwner: TComponent);
var
  A: TLxAttrKind;
  Probe: TLxSkipProbe;
begin
  inherited Create(AOwner);
  for A := Low(TLxAttrKind) to High(TLxAttrKind) do
  begin
    FAttri[A] := TSynHighlighterAttributes.Create(LxAttrNames[A], LxAttrStoredNames[A]);
    AddAttribute(FAttri[A]);
  end;
  FAttri[lakComment].Foreground := clGreen;
  FAttri[lakComment].Style := [fsItalic];
  FAttri[lakDirective].Foreground := clTeal;
  FAttri[lakKeyword].Style := [fsBold];
  FAttri[lakKeyword].Foreground := clNavy;
  FAttri[lakNumber].Foreground := clPurple;
  FAttri[lakString].Foreground := clBlue;
  FAttri[lakSymbol].Foreground := clMaroon;
  SetAttributesOnChange(DefHighlightChange);
  Probe := TLxSkipProbe.Create;
  try
    Probe.Run;
    FHasSkip := Probe.FFound;
    if FHasSkip then
    begin
      if (Probe.FLetter < Low(CSet)) or (Probe.FLetter > High(CSet)) then
        LxRangeError;
      FSkipSet := CSet[Probe.FLetter];
    end
    else
      FSkipSet := [];
  finally
    Probe.Free;
  end;
  FRange := 0;
  SetLine('', 0);
end;

class function {%hlclass}.GetLanguageName: string;
begin
  Result := {%hllang};
end;

function {%hlclass}.GetAttri(Index: Integer): TSynHighlighterAttributes;
begin
  Result := FAttri[TLxAttrKind(Index)];
end;

procedure {%hlclass}.SetAttri(Index: Integer; Value: TSynHighlighterAttributes);
begin
  FAttri[TLxAttrKind(Index)].Assign(Value);
end;

function {%hlclass}.GetDefaultAttribute(Index: Integer): TSynHighlighterAttributes;
begin
  case Index of
    SYN_ATTR_COMMENT: Result := FAttri[lakComment];
    SYN_ATTR_IDENTIFIER: Result := FAttri[lakIdentifier];
    SYN_ATTR_KEYWORD: Result := FAttri[lakKeyword];
    SYN_ATTR_STRING: Result := FAttri[lakString];
    SYN_ATTR_WHITESPACE: Result := FAttri[lakSpace];
    SYN_ATTR_SYMBOL: Result := FAttri[lakSymbol];
    SYN_ATTR_NUMBER: Result := FAttri[lakNumber];
    SYN_ATTR_DIRECTIVE: Result := FAttri[lakDirective];
  else
    Result := nil;
  end;
end;

{ Ranges are stored as pointers: the range is the distance from nil. }
function {%hlclass}.GetRange: Pointer;
var
  Base: PAnsiChar;
begin
  Base := nil;
  Result := Base + FRange;
end;

procedure {%hlclass}.SetRange(Value: Pointer);
var
  Base: PAnsiChar;
begin
  Base := nil;
  FRange := PAnsiChar(Value) - Base;
end;

procedure {%hlclass}.ResetRange;
begin
  FRange := 0;
end;

{ SynEdit sets the range of the line before, then the line. }
procedure {%hlclass}.SetLine(const NewValue: string; LineNumber: Integer);
begin
  inherited SetLine(NewValue, LineNumber);
  FLineLen := Length(NewValue);
{<hlcells}
  FLine := AnsiString(NewValue) + #10#26;
{>hlcells}
{<hltable}
  { The line goes into FLine, which grows as longer lines come and is not made again for
    every line; GetToken reads only the line's part of it. }
  if Length(FLine) < FLineLen + 2 then
    SetLength(FLine, FLineLen + FLineLen div 2 + 64);
  if FLineLen > 0 then
    Move(PAnsiChar(AnsiString(NewValue))^, PAnsiChar(FLine)^, FLineLen);
  PAnsiChar(FLine)[FLineLen] := #10;
  PAnsiChar(FLine)[FLineLen + 1] := #26;
{>hltable}
  FText := PAnsiChar(FLine) - 1;
  FBeyond := FLineLen + 2;
  FNext := 1;
  FTokenPos := 1;
  FTokenEnd := 1;
  FEol := False;
{<hltable}
  FVainCount := 0;
{>hltable}
  FindToken;
end;

procedure {%hlclass}.Next;
begin
  FindToken;
end;

function {%hlclass}.GetEol: Boolean;
begin
  Result := FEol;
end;

function {%hlclass}.GetToken: string;
begin
  Result := string(Copy(FLine, FTokenPos, FTokenEnd - FTokenPos));
end;

procedure {%hlclass}.GetTokenEx(out TokenStart: PChar; out TokenLength: Integer);
begin
  TokenStart := PChar(FText + FTokenPos);
  TokenLength := FTokenEnd - FTokenPos;
end;

function {%hlclass}.GetTokenAttribute: TSynHighlighterAttributes;
begin
  if FTokenSkipped then
    Result := FAttri[lakSpace]
  else if (LxWordCount > 0) and (LxKeyAttr[FTokenKey] = lakIdentifier) then
    Result := FAttri[WordAttr(lakIdentifier)]
  else
    Result := FAttri[LxKeyAttr[FTokenKey]];
end;

{ note [words]
  The scanner returns words such as "overload" as identifiers, but an editor may colour
  them as keywords. LxWords lists those words, sorted, in lower case; the text of an
  identifier token is looked up in it in any letter case, and a word found there gets its
  attribute. The scanner's tokens stay as they are. }
function {%hlclass}.WordAttr(Default: TLxAttrKind): TLxAttrKind;
var
  Lo, Hi, Mid, Len, I, Diff: Integer;
  C: AnsiChar;
  P: PAnsiChar;
begin
  Result := Default;
  P := FText + FTokenPos;
  Len := FTokenEnd - FTokenPos;
  Lo := 0;
  Hi := LxWordCount - 1;
  while Lo <= Hi do
  begin
    Mid := (Lo + Hi) div 2;
    Diff := 0;
    I := 0;
    while (Diff = 0) and (I < Len) and (I < Length(LxWords[Mid].Text)) do
    begin
      C := P[I];
      if C in ['A'..'Z'] then
        C := AnsiChar(Ord(C) + 32);
      Diff := Ord(LxWords[Mid].Text[I + 1]) - Ord(C);
      Inc(I);
    end;
    if Diff = 0 then
      Diff := Length(LxWords[Mid].Text) - Len;
    if Diff = 0 then
    begin
      Result := LxWords[Mid].Attr;
      Exit;
    end;
    if Diff < 0 then
      Lo := Mid + 1
    else
      Hi := Mid - 1;
  end;
end;

function {%hlclass}.GetTokenKind: Integer;
begin
  if FTokenSkipped then
    Result := -1
  else
    Result := Ord(FTokenKey);
end;

function {%hlclass}.GetTokenPos: Integer;
begin
  Result := FTokenPos - 1;
end;

{<hlcells}
{ The reader, as in the scanner unit, on one line. }
function {%hlclass}.Chx: AnsiChar;
begin
  if NextChar then
    Inc(FPos)
  else
    NextChar := True;
  if FPos >= FBeyond then
  begin
    FPos := FBeyond;
    FHitBeyond := True;
  end;
  Result := FText[FPos];
end;

function {%hlclass}.TakeDoubled(X: AnsiChar): Boolean;
begin
  Result := (FPos < FLineLen + 1) and (FText[FPos] = X) and (FText[FPos + 1] = X);
  if Result then
    Inc(FPos);
end;

function {%hlclass}.TakeEscaped(X: AnsiChar): Boolean;
begin
  Result := (FPos < FLineLen + 1) and (FText[FPos] = X);
  if Result then
    Inc(FPos);
end;

{ Letter names the set, for the scanner unit, which keeps the runs it has read of each set;
  a line needs no such memo. }
{$PUSH}{$WARN 5024 OFF}
procedure {%hlclass}.RunSet(const S: TSysCharSet; Letter: AnsiChar);
begin
  repeat
    Inc(FPos);
  until (FPos >= FBeyond) or not (FText[FPos] in S);
  if FPos >= FBeyond then
  begin
    FPos := FBeyond;
    FHitBeyond := True;
  end;
end;
{$POP}

function {%hlclass}.RunUnits(const S: TSysCharSet; Letter: AnsiChar; C: AnsiChar;
  Doubled: Boolean): Boolean;
var
  Unit_: Boolean;
  X: AnsiChar;
begin
  Result := False;
  X := AnsiChar(CDXChar[Letter]);
  repeat
    if Doubled then
      Unit_ := TakeDoubled(X)
    else
      Unit_ := TakeEscaped(X);
    if Unit_ then
      C := Chx
    else if C in S then
    begin
      Unit_ := True;
      repeat
        C := Chx;
      until FHitBeyond or not (C in S);
    end;
    if Unit_ then
      Result := True;
  until FHitBeyond or not Unit_;
  NextChar := False;
end;

{ note [closing text in the line]
  A Block cell looks for the first occurrence of its closing text from the current
  character on, in the rest of the line and its line end. When the line holds none, the
  block goes on on the next line: the scanner unit would look on to the end of the text and
  take the block only if it is closed somewhere, which a highlighter that sees one line
  cannot know, so it takes the block as closed later (see note [lines]). }
function {%hlclass}.FindClosing(Index: Integer): Boolean;
var
  P, Last, Len, I: Integer;
  T: PAnsiChar;
  C: AnsiChar;
  Exact: Boolean;
begin
  if (Index < Low(CClose)) or (Index > High(CClose)) then
    LxRangeError;
  Result := False;
  Len := Length(CClose[Index].Text);
  if Len = 0 then
  begin
    NextChar := False;
    Exit;
  end;
  T := PAnsiChar(CClose[Index].Text);
  Exact := CClose[Index].Exact;
  { The occurrence ends on the line end, FText[FBeyond - 1], at the latest. }
  Last := FBeyond - Len;
  P := FPos;
  while P <= Last do
  begin
    I := 0;
    while I < Len do
    begin
      C := FText[P + I];
      if not Exact and (C >= 'A') and (C <= 'Z') then
        C := AnsiChar(Ord(C) + 32);
      if C <> T[I] then
        Break;
      Inc(I);
    end;
    if I = Len then
    begin
      FPos := P + Len - 1;
      Result := True;
      Exit;
    end;
    Inc(P);
  end;
  FPos := FBeyond;
  FHitBeyond := True;
end;

{ One token from FNext, as the scanner unit's NextKey finds it; with Resume <> 0 the token
  goes on from the line before (see note [range]). Sets FTokenEnd, FTokenKey, FNext and
  FRange. }
procedure {%hlclass}.ScanToken(Resume: Integer);
var
  Path: array [0..LxMaxLevel] of TLxLevel;
  Level, AcceptCount, Cur, Next, EndCol: Integer;
  BestPos, BestEndCol: Integer;
  BestNextChar, Matched, Resuming, RunMode: Boolean;
  BestKey, Key: TKey;
  Cell: ^TICell;
  S: ^TSysCharSet;
  C: AnsiChar;

  { The step of the cell Cur with the character C, written once for the scanner unit and
    this highlighter. }
  procedure Step;
  begin
{%cellstep}
  end;

begin
  FPos := FNext - 1;
  NextChar := True;
  FHitBeyond := False;
  Level := 0;
  Cur := 0;
  Key := kundef;
  AcceptCount := 0;
  BestEndCol := 0;
  BestPos := 0;
  BestNextChar := True;
  BestKey := kundef;
  Resuming := False;
  RunMode := False;
  if Resume <> 0 then
  begin
    Cur := (Resume - 1) div 2;
    Resuming := (Resume - 1) mod 2 = 1;
    RunMode := Resuming;
    if (Cur <= 0) or (Cur > High(CLex)) then
      LxRangeError;
  end;
  C := Chx;
  repeat
    if FHitBeyond and not Resuming then
    begin
      { The cell Cur is to be tried with the first character of the next line. }
      FRange := 2 * Cur + 1;
      Break;
    end;
    Cell := @CLex[Cur];
    S := nil;
    if (Cell^.Op >= SDSet) and (Cell^.Op <= MXESet) then
    begin
      if (Cell^.Ch < Low(CSet)) or (Cell^.Ch > High(CSet)) then
        LxRangeError;
      S := @CSet[Cell^.Ch];
    end;
    if Resuming then
    begin
      { A run of the cell's set goes on at the line start. }
      Resuming := False;
      case Cell^.Op of
        MSet, MESet:
          begin
            if (FPos < FBeyond) and (C in S^) then
              RunSet(S^, Cell^.Ch);
            NextChar := False;
          end;
        MDSet, MDESet:
          if FPos < FBeyond then
            RunUnits(S^, Cell^.Ch, C, True)
          else
            NextChar := False;
        MXSet, MXESet:
          if FPos < FBeyond then
            RunUnits(S^, Cell^.Ch, C, False)
          else
            NextChar := False;
      end;
      { A block goes on until its closing text. }
      if Cell^.Op = Block then
        Matched := FindClosing(Ord(Cell^.Ch))
      else
        Matched := True;
    end
    else
      Step;
    if FHitBeyond then
    begin
      { A run of the set of Cur, or the block of Cur, goes on on the next line. }
      FRange := 2 * Cur + 2;
      Break;
    end;
    if Matched then
    begin
      if Cell^.K <> kundef then
      begin
        if AcceptCount = LxMaxAccept then
          LxRangeError;
        Inc(AcceptCount);
        EndCol := FPos - Ord(not NextChar);
        if (AcceptCount = 1) or (EndCol <> BestEndCol) then
        begin
          BestPos := FPos;
          BestEndCol := EndCol;
          BestNextChar := NextChar;
          BestKey := Cell^.K;
        end;
      end;
      Next := Cell^.Nha;
      if Next = 0 then
      begin
        Key := Cell^.K;
        Break;
      end;
      if Level = LxMaxLevel then
        LxRangeError;
      if (Next < 0) or (Next > High(CLex)) then
        LxRangeError;
      Path[Level].Cell := Cur;
      Inc(Level);
      Path[Level].Pos := FPos;
      Cur := Next;
    end
    else
    begin
      Next := Cell^.Nva;
      if Next = 0 then
      begin
        { Back up to the nearest level whose cell has an alternative. }
        while Level > 0 do
        begin
          FPos := Path[Level].Pos;
          Dec(Level);
          Cur := Path[Level].Cell;
          if CLex[Cur].Nva <> 0 then
            Break;
        end;
        Next := CLex[Cur].Nva;
        { A run that went on from the line before cannot be undone. }
        if RunMode and (Level = 0) then
          Next := 0;
        if Next = 0 then
        begin
          Key := kundef;
          NextChar := True;
          Break;
        end;
      end;
      if (Next < 0) or (Next > High(CLex)) then
        LxRangeError;
      Cur := Next;
      NextChar := False;
    end;
    C := Chx;
  until False;
  FTokenContinues := Resume <> 0;
  if FHitBeyond then
  begin
    FTokenKey := LxExpectedKey(Cur);
    FNext := FBeyond;
    Exit;
  end;
  FRange := 0;
  if AcceptCount > 0 then
  begin
    Key := BestKey;
    FPos := BestPos;
    NextChar := BestNextChar;
  end
  else if Resume <> 0 then
  begin
    { Nothing on this line completes the token: it ends with the line before. }
    FTokenContinues := False;
    FTokenKey := kundef;
    FNext := FTokenPos;
    FTokenEnd := FTokenPos;
    Exit;
  end;
  FTokenKey := Key;
  FNext := FPos + Ord(NextChar);
  if FNext <= FTokenPos then
    FNext := FTokenPos + 1;  { a token matched no text: take one character }
end;

{>hlcells}
{<hltable}
{ note [read in vain]
  The characters that a scan reads after its register was last set are read in vain. A line
  such as a run of "a" for a definition with "keyword 'a'" and "keyword as 'b'" (as a run of
  "a") makes every token read the rest of the line so: quadratic time. So, as in the scanner
  unit (see note [state table runs] there), a scan that read more than LxShortRun characters
  in vain keeps the state it read each of them in, and a later scan on the line that comes to
  one of them in the same state stops there, as the earlier one went on from there without
  setting its register. A scan that carries its token over the line end keeps nothing. }

{ Drops the stretches read in vain that end before the current token; returns where the first
  of the others begins (past the #26 when there is none). }
function {%hlclass}.VainLimit: Integer;
var
  I: Integer;
begin
  Result := FBeyond + 1;
  I := 0;
  while I < FVainCount do
    if FVainFrom[I] + Length(FVainStates[I]) <= FNext then
    begin
      Dec(FVainCount);
      FVainFrom[I] := FVainFrom[FVainCount];
      FVainStates[I] := FVainStates[FVainCount];
      FVainStates[FVainCount] := nil;
    end
    else
    begin
      if FVainFrom[I] < Result then
        Result := FVainFrom[I];
      Inc(I);
    end;
end;

function {%hlclass}.Vain(Row: NativeInt; At: Integer): Boolean;
var
  I: Integer;
begin
  for I := 0 to FVainCount - 1 do
    if (At >= FVainFrom[I]) and (At - FVainFrom[I] < Length(FVainStates[I])) and
      (FVainStates[I][At - FVainFrom[I]] = Row) then
    begin
      Result := True;
      Exit;
    end;
  Result := False;
end;

{ Keeps the rows in which the scan that started at Start in Row read the characters From ..
  Stop, found by reading them again. }
procedure {%hlclass}.KeepVain(Row: NativeInt; Start, From, Stop: Integer);
var
  At: Integer;
  States: array of LongInt;
begin
  for At := Start to From - 1 do
    Row := LxNext[Row + LxClass[FText[At]]];
  States := nil;
  SetLength(States, Stop - From + 1);
  for At := From to Stop do
  begin
    States[At - From] := Row;
    if At < Stop then
      Row := LxNext[Row + LxClass[FText[At]]];
  end;
  if FVainCount = Length(FVainFrom) then
  begin
    SetLength(FVainFrom, 2 * FVainCount + 4);
    SetLength(FVainStates, 2 * FVainCount + 4);
  end;
  FVainFrom[FVainCount] := From;
  FVainStates[FVainCount] := States;
  Inc(FVainCount);
end;

{ One token from FNext, as the scanner unit's NextKey reads it with the state table (see
  note [state table] there); with Resume <> 0 the token goes on from the line before (see
  note [range]). Sets FTokenKey, FTokenContinues, FNext and FRange. }
procedure {%hlclass}.ScanToken(Resume: Integer);
var
  P, Limit: PAnsiChar;
  Row, Next, RegRow, First: NativeInt;
  RegAt, At, Cursor: Integer;
begin
  P := FText + FNext;
  FRange := 0;
  FTokenContinues := Resume <> 0;
  { The register starts as the state of no move, which stands for an undefined token of one
    character, placed so that a token that goes on from the line before has no character. }
  RegRow := LxSpecialRow;
  if Resume = 0 then
  begin
    Row := LxStartRow;
    RegAt := FNext + 1;
  end
  else
  begin
    Row := Resume - 1;
    RegAt := FNext;
  end;
  First := Row;
  { From Limit on, characters may lie in a stretch read in vain; the scan never reads past
    the #26 after the line end. }
  if FVainCount = 0 then
    Limit := FText + FBeyond + 1
  else
    Limit := FText + VainLimit;
  repeat
    if P >= Limit then
      if Vain(Row, P - FText) then
      begin
        Next := LxSpecialRow;
        Break;
      end;
    Next := LxNext[Row + LxClass[P^]];
    Inc(P);
    if Next = Row then
      Continue;
    if Next < LxSpecialRow then
    begin
      Row := Next;
      Continue;
    end;
    if Next = LxSpecialRow then
    begin
      Dec(P);
      Break;
    end;
    if Next >= LxStopRow then
      Break;
    if LxAccept[Next shr LxClassShift] <> 0 then
    begin
      RegRow := Next;
      RegAt := P - FText;
    end
    else if LxAccept[Row shr LxClassShift] <> 0 then
    begin
      RegRow := Row;
      RegAt := P - FText - 1;
    end;
    Row := Next;
  until False;
  At := P - FText;
  { Every move on the #26 after the line end ends the scan, so it is read only as the last
    character: the scan wants the first character of the next line. }
  if At - Ord(Next <> LxSpecialRow) = FBeyond then
  begin
    { A token that matched earlier on the line as the key it would be carried as ends at
      that match (see note [range]). }
    if (LxCarry[Row shr LxClassShift] <> 0) and ((RegRow = LxSpecialRow) or
      (LxAccept[Row shr LxClassShift] <> 0) or
      (LxAccept[RegRow shr LxClassShift] <> LxCarry[Row shr LxClassShift])) then
    begin
      FRange := Row + 1;
      FTokenKey := TKey(LxCarry[Row shr LxClassShift] - 1);
      FNext := FBeyond;
      Exit;
    end;
    { No character of the next line takes the token on: the scan ends where it stands. }
    Next := LxSpecialRow;
    At := FBeyond;
  end;
  { The register, as in the scanner unit: no move (or a stretch read in vain), or a stop
    entered from Row. }
  if Next = LxSpecialRow then
  begin
    if LxAccept[Row shr LxClassShift] <> 0 then
    begin
      RegRow := Row;
      RegAt := At;
    end;
    if At - RegAt > LxShortRun then
      KeepVain(First, FNext, RegAt, At);
    Row := RegRow;
    At := RegAt;
  end
  else if LxAccept[Next shr LxClassShift] <> 0 then
    Row := Next
  else if LxAccept[Row shr LxClassShift] <> 0 then
    Dec(At)
  else
  begin
    Row := RegRow;
    At := RegAt;
  end;
  Row := Row shr LxClassShift;
  Cursor := At - 1 - (LxBack[Row] and 1);
  FNext := Cursor + 1;
  if Cursor >= FTokenPos then
    FTokenKey := TKey(LxAccept[Row] - 1)
  else if Resume <> 0 then
  begin
    { Nothing on this line completes the token: it ends with the line before. }
    FTokenContinues := False;
    FTokenKey := kundef;
    FNext := FTokenPos;
  end
  else
  begin
    { A token that matched no text takes one character. }
    FTokenKey := TKey(LxAccept[Row] - 1);
    FNext := FTokenPos + 1;
  end;
end;

{>hltable}
{ The next piece of the line: skipped characters, a token, or the part of a token that
  lies on this line. }
procedure {%hlclass}.FindToken;
var
  Resume: Integer;
begin
  repeat
    FTokenPos := FNext;
    FTokenSkipped := False;
    FTokenContinues := False;
    FTokenKey := kundef;
    if FTokenPos > FLineLen + 1 then
    begin
      FTokenEnd := FTokenPos;
      FEol := True;
      Exit;
    end;
    Resume := 0;
    if FTokenPos = 1 then
      Resume := FRange;
    if (Resume = 0) and FHasSkip and (FText[FTokenPos] in FSkipSet) then
    begin
      FNext := FTokenPos;
      while (FNext < FBeyond) and (FText[FNext] in FSkipSet) do
        Inc(FNext);
      FTokenSkipped := True;
    end
    else
      ScanToken(Resume);
    { The line end itself is no character of the line. }
    FTokenEnd := FNext;
    if FTokenEnd > FLineLen + 1 then
      FTokenEnd := FLineLen + 1;
  until FTokenEnd > FTokenPos;
end;
{<hlreg}

{ The palette icon, 24, 36 and 48 pixels square, as the Lazarus IDE looks it up. }
{$R {%unitname}_icon.res}

procedure Register;
begin
  RegisterComponents({%page}, [{%hlclass}]);
end;
{>hlreg}

end.
