{$IFDEF FPC}{$MODE DELPHI}{$ENDIF}
unit {%unitname};

{%contact}
{%command}
{ A table-driven lexical scanner. Regenerate it from its definition with lexgen instead of
  editing it by hand. }

{$H+}{$R-}{$Q-}

interface

uses
  SysUtils, Classes;

type
{%keys}
type
  { A set of token keys. }
  TKeySet = set of TKey;

  { A set of characters, as the set table holds them. }
  TLxCharSet = set of AnsiChar;

  { Raised by the scanner: 'Range check error' when the tables are inconsistent or a
    token needs more than the scanner's fixed path, 'List index out of bounds (%d)'
    when the tables read on beyond the end of the text or an index lies outside a list,
    '... is too long' for a text of more than 2 GB. }
  ELexError = class(Exception);

  { Runs that the scanner has read once, so that it never reads them again; see note
    [linear time]. }
  TLxSpan = record
    From, Stop: Integer;   { FBuf[From .. Stop - 1] are members of the set, FBuf[Stop] not }
  end;
  TLxSpans = record
    Items: array of TLxSpan;   { disjoint, in text order }
    Count: Integer;
  end;
  TLxStep = record
    At, Stop: Integer;     { the units that start at FBuf[At] end before FBuf[Stop] }
  end;
  TLxSteps = record
    Items: array of TLxStep;   { in text order }
    Count: Integer;
  end;
{<list}
 
  TLexList = class;

  { One token of a source converted to a list. Text is the token's whole source text;
    the characters skipped between tokens are items of their own with the key kundef
    (runs of blanks, runs of tabs, line ends). An item is a view of the list's record
    of it (see note [token list]): its fields read and write the list, and it stays valid
    while the list keeps the item at that index. }
  TLexItem = record
  private
    FList: TLexList;
    FIndex: Integer;
    function GetKey: TKey;
    procedure SetKey(Value: TKey);
    function GetText: AnsiString;
    procedure SetText(const Value: AnsiString);
    function GetLine: Integer;
    procedure SetLine(Value: Integer);
    function GetCol: Integer;
    procedure SetCol(Value: Integer);
  public
    property Key: TKey read GetKey write SetKey;
    property Text: AnsiString read GetText write SetText;
    property Line: Integer read GetLine write SetLine;  { 1-based line of the first character }
    property Col: Integer read GetCol write SetCol;     { 1-based column of the first character }
  end;

  { The list's record of one item. }
  TLxItemRec = record
    At: Integer;       { above 0: the text is the source's characters At .. At + Len - 1;
                         else the characters 1 - At .. Len - At of the list's own texts }
    Len: Integer;
    Line: Integer;
    Col: Integer;
    Key: TKey;
  end;

  { A list of tokens. }
  TLexList = class
  private
    FRecs: array of TLxItemRec;
    FCount: Integer;
    FOwn: AnsiString;            { texts added by Add or given to an item }
    FOwnLen: Integer;
    { The source of a converted list, shared with the scanner that converted it. }
    FSrcBuf: AnsiString;
    FSrcStarts: array of Integer;
    FSrcOrigStarts: array of Integer;
    FSrcLineCount: Integer;
    FSrcLen: Integer;
    FSrcEndsWithLF: Boolean;
    function GetCount: Integer;
    function GetItem(Index: Integer): TLexItem;
    function Check(Index: Integer): Integer;
    function ItemText(Index: Integer): AnsiString;
    function KeepText(const Text: AnsiString): Integer;
    procedure AddRec(Key: TKey; At, Len, Line, Col: Integer);
    procedure Trim;
    function Joined(First, Last: Integer): AnsiString;
  public
    constructor Create;
    destructor Destroy; override;
    { Appends a new item and returns it. }
    function Add(Key: TKey; const Text: AnsiString; Line, Col: Integer): TLexItem;
    { Removes the item at Index. }
    procedure Delete(Index: Integer);
    { Removes every item. }
    procedure Clear;
    { The texts of all items joined. }
    function JoinedText: AnsiString;
{<clean}
    { Removes every item whose key is in Keys. }
    procedure RemoveKeys(const Keys: TKeySet);
    { Removes every item with the key kundef. }
    procedure RemoveUndefined;
{>clean}
{<lfunc}
    { Index of the first item from From on with the key Key; -1 if none. }
    function IndexOfKey(Key: TKey; From: Integer): Integer;
    { Index of the first item from From on with the text Text; -1 if none. }
    function IndexOfText(const Text: AnsiString; From: Integer): Integer;
    { Index of the first item after Index whose key is not in Skip; -1 if none. }
    function NextIndex(Index: Integer; const Skip: TKeySet): Integer;
    { Index of the last item before Index whose key is not in Skip; -1 if none. }
    function PrevIndex(Index: Integer; const Skip: TKeySet): Integer;
{>lfunc}
{<save}
    { Writes the list, one item per line: key name, line, column and escaped text,
      separated by tabs. }
    procedure SaveToFile(const FileName: string);
    { Replaces the items by those of a file written by SaveToFile. }
    procedure LoadFromFile(const FileName: string);
{>save}
{<lgroup}
    { For an item with the key OpenKey, the index of its closing CloseKey item, and for
      an item with the key CloseKey, the index of its opening item; nested pairs are
      skipped. -1 when the pair is unmatched or the item is neither. }
    function MatchingIndex(Index: Integer; OpenKey, CloseKey: TKey): Integer;
    { The texts of the items First to Last joined. }
    function GroupText(First, Last: Integer): AnsiString;
{>lgroup}
    property Count: Integer read GetCount;
    property Items[Index: Integer]: TLexItem read GetItem; default;
  end;
{>list}

  { A scanner over one source text. Several scanners may work at the same time. }
  TLexScanner = class
  private
    FOrigLen: Integer;          { length of the text as loaded, up to a Ctrl-Z }
    FEndsWithLF: Boolean;       { the text ends with a LF: its last line's line end }
    FAddedLF: Boolean;          { the last line has no line end: it gets a #10 all the same }
    FBuf: AnsiString;           { the lines, each closed by #10, then the end marker #26 }
    FText: PAnsiChar;           { FText[i] is FBuf[i], or the mapped file's character i }
    FMap: Pointer;              { a large file mapped as it is, or nil; see note [mapped file] }
    FMapLen: NativeInt;
    FBufLen: Integer;
    FStarts: array of Integer;  { offset in FBuf of line i; FStarts[FLineCount] = FBufLen }
    FOrigStarts: array of Integer; { offset in the text as loaded of line i }
    FLineCount: Integer;        { lines including the end-marker line }
    FPos: Integer;              { index in FBuf of the current character }
    FLine: Integer;             { line of FPos }
    FLineStart: Integer;        { offset of that line }
    FLineEnd: Integer;          { index of its last character }
    NextChar: Boolean;          { False: Chx returns the current character again }
    FLastKey: TKey;
    FEndKey: TKey;
    FAtEnd: Boolean;
    FStopKey: Integer;          { the key after which the scanner reads no further, or -1:
                                  none, or the whole text is read (SetWholeText) }
    FKeyText: AnsiString;
    FKeyTextValid: Boolean;
    FSkipFrom: Integer;         { characters passed over before the last token start here }
    FTokenFrom: Integer;        { the last token is FBuf[FTokenFrom .. FTokenTo] }
    FTokenTo: Integer;
    FTokenLine: Integer;        { line of FTokenFrom, or -1; see note [lines when asked] }
    FPersonLines: array of Integer; { offsets in the text where a line as people count it starts }
    FPersonLineCount: Integer;
    FRootCells: array of Integer;  { the alternatives of cell 0; see note [first cell] }
    FRootAfter: array of Integer;  { (position + 1) * 256 + character -> position }
    FRootLen: Integer;
    FFirstCell: array [AnsiChar] of Integer;  { FRootCells[FRootAfter[character]] }
    FSkips: array [AnsiChar] of Boolean;  { the skip set as a table; see note [skip step] }
    FRunSkips: Boolean;            { a skip set without #26: see note [runs over line ends] }
    FHasSkip: Boolean;
    FCloseFail: array of Integer;  { per closing text; see note [closing texts] }
    FCloseFrom: array of Integer;
    FCloseAt: array of Integer;
  const
    { The longest text a scanner holds: its offsets, line ends and end marker included,
      are Integers, and so is the position after the end marker (FBufLen + 1). }
    MaxText = High(Integer) - 3;
  private
    FSpans: array of TLxSpans;     { per set letter }
    FSteps: array of TLxSteps;     { per set letter, escape pairs and doubled pairs apart }
    FStepBuf: array of Integer;    { the step starts of the current run of units }
    FDoomFrom: array of Integer;   { see note [state table runs] }
    FDoomStates: array of array of LongInt;
    FDoomCount: Integer;
    FRegRow: NativeInt;            { the register of a scan with the state table }
    FRegAt: Integer;
    procedure TooLong(const What: string);
    function Chx: AnsiChar; {$IFDEF FPC}inline;{$ENDIF}
    procedure NextLine;
    function TakeDoubled(X: AnsiChar): Boolean; {$IFDEF FPC}inline;{$ENDIF}
    function TakeEscaped(X: AnsiChar): Boolean; {$IFDEF FPC}inline;{$ENDIF}
    function RunUnits(const S: TLxCharSet; Letter: AnsiChar; C: AnsiChar;
      Doubled: Boolean): Boolean;
    procedure RunSet(const S: TLxCharSet; Letter: AnsiChar);
    function SpanStop(const S: TLxCharSet; Letter: AnsiChar; P: Integer): Integer;
    function StepStop(Memo: Integer; At: Integer): Integer;
    procedure KeepSteps(Memo, First, Count, Stop: Integer);
    procedure ForgetRuns;
    procedure PassSkipped;
    procedure StartToken;
    procedure EndToken(Key: TKey; Accepted: Boolean);
    function FindClosing(Index: Integer): Boolean;
    function WalkCells: TKey;
    function DoomLimit: Integer;
    procedure EndScan(Row: NativeInt; At: Integer);
    procedure ReadPastEnd;
    procedure SyncLines;
    procedure SetWholeText(Value: Boolean);
    function Doomed(State, At: Integer): Boolean;
    procedure KeepDoomed(Start, From, Stop: Integer);
    procedure SetPos(APos, ALine: Integer); {$IFDEF FPC}inline;{$ENDIF}
    procedure FollowLines(P: Integer); {$IFDEF FPC}inline;{$ENDIF}
    procedure Restart;
    procedure TakeText(var Text: AnsiString; Len: Integer; MayHoldEnd: Boolean);
    function MakeLines(Src: PAnsiChar; Len: Integer; MayHoldEnd: Boolean): Integer;
    procedure UseLines(Chars: PAnsiChar; Len: Integer);
    procedure ReleaseText;
    procedure OwnText;
    {$IFDEF UNIX}
    function MapText(Handle: THandle; Size: Int64): Boolean;
    {$ENDIF}
    function OrigSlice(FromPos, ToPos: Integer): AnsiString;
    function LineOf(BufPos, Hint: Integer): Integer;
    function OrigIndex(BufPos, Line: Integer): Integer;
    function OrigAfter(BufPos, Line: Integer): Integer;
    function OrigText(FromPos, ToPos: Integer): AnsiString;
    procedure IndexPersonLines;
    function PersonLine(OrigPos: Integer): Integer;
    function GetKeyText: AnsiString;
    procedure KeepKeyText;
    function GetTokenLine: Integer;
    function GetTokenCol: Integer;
  public
    constructor Create;
    destructor Destroy; override;
    { Reads a file as bytes and puts the scanner before its first character. }
    procedure LoadSource(const FileName: string);
    { Scans a text held in memory. }
    procedure LoadText(const Text: AnsiString);
    { Reads the next token and returns its key. Once the end of the text has been read,
      every call returns the last key again. }
    function NextKey: TKey;
    { The characters of the last token as the text holds them, line ends included. }
    property KeyText: AnsiString read GetKeyText;
    { The last token in the scanner's own text, without a copy: TokenLength characters from
      TokenStart (none for an empty token). A line end in the token is one #10 there, and
      the end marker is #26 (after a #10 where the text does not end with a line end);
      KeyText gives the line ends the text has. Valid until the next LoadSource, LoadText
      or ConvertToList. }
    function TokenStart: PAnsiChar; {$IFDEF FPC}inline;{$ENDIF}
    function TokenLength: Integer; {$IFDEF FPC}inline;{$ENDIF}
    { Line and column where the last token starts; CR LF, CR and LF each end a line. }
    property TokenLine: Integer read GetTokenLine;
    property TokenCol: Integer read GetTokenCol;
    { True once the end of the text has been read. }
    property AtEnd: Boolean read FAtEnd;
    { The key returned by the last call of NextKey. }
    property LastKey: TKey read FLastKey;
{<tree}
    { Writes the automaton as an indented tree, one cell per line. }
    procedure ShowTree(Lines: TStrings);
{>tree}
{<skip}
    { Reads tokens until one whose key is in Keys, or the end; returns its key. }
    function SkipTo(const Keys: TKeySet): TKey;
    { Reads tokens while their key is in Keys; returns the first other key. }
    function SkipOver(const Keys: TKeySet): TKey;
{>skip}
{<copy}
    { Position in the text (1-based) just after the last token. }
    function SourcePos: Integer;
    { The text from position FromPos up to, not including, ToPos. }
    function CopySource(FromPos, ToPos: Integer): AnsiString;
    { The text of a line (1-based), without its line end; '' when there is none. }
    function LineText(Line: Integer): AnsiString;
{>copy}
{<list}
    { Scans the whole text from its start into List (emptied first). }
    procedure ConvertToList(List: TLexList);
{>list}
  end;
{<ccomp}
 
  { Called after every token that the component returns: its key, its characters as the
    text holds them, and the line and column where it starts. The names of the parameters
    are none of a form's, so a handler of a form in mode objfpc compiles. }
  TLexTokenEvent = procedure(Sender: TObject; Key: TKey; const TokenText: AnsiString;
    Line, Col: Integer) of object;
  { Called by Scan for text that no key matches (a kundef token), and when the text cannot
    be read or scanned (Line and Col are 0 then, and the scan ends). Setting Stop ends the
    scan. }
  TLexErrorEvent = procedure(Sender: TObject; const ErrorText: string; Line, Col: Integer;
    var Stop: Boolean) of object;
 
  { The scanner as a component. What it scans is set in the Object Inspector or in code:
    the file FileName when it is not empty, else the text of Lines. The text is read by the
    first NextKey or Scan after either changes, and by Restart. }
  {%compname} = class(TComponent)
  private
    FScanner: TLexScanner;
    FLines: TStrings;
    FFileName: string;
    FSkipKeys: string;
    FSkipSet: TKeySet;
    FStale: Boolean;            { what to scan changed since the text was read }
    FOnToken: TLexTokenEvent;
    FOnError: TLexErrorEvent;
    function GetKeyText: AnsiString;
    function GetTokenLine: Integer;
    function GetTokenCol: Integer;
    function GetAtEnd: Boolean;
    procedure SetLines(Value: TStrings);
    procedure SetFileName(const Value: string);
    procedure SetSkipKeys(const Value: string);
    procedure LinesChanged(Sender: TObject);
  public
    constructor Create(AOwner: TComponent); override;
    destructor Destroy; override;
    procedure LoadSource(const FileName: string);
    procedure LoadText(const Text: AnsiString);
    { Reads the text again from FileName or Lines and starts at its beginning. }
    procedure Restart;
    { Reads the next token whose key is not in SkipSet, fires OnToken and returns the key. }
    function NextKey: TKey;
    { Reads the text from its beginning to its end, firing OnToken for every token. Errors
      go to OnError; without a handler an error is raised (an undefined token is not an
      error then). Returns False when OnError stopped the scan. }
    function Scan: Boolean;
    { The keys of SkipKeys. }
    property SkipSet: TKeySet read FSkipSet write FSkipSet;
{<tree}
    procedure ShowTree(Lines: TStrings);
{>tree}
{<skip}
    function SkipTo(const Keys: TKeySet): TKey;
    function SkipOver(const Keys: TKeySet): TKey;
{>skip}
{<copy}
    function SourcePos: Integer;
    function CopySource(FromPos, ToPos: Integer): AnsiString;
    function LineText(Line: Integer): AnsiString;
{>copy}
{<list}
    procedure ConvertToList(List: TLexList);
{<clean}
    procedure RemoveKeys(List: TLexList; const Keys: TKeySet);
    procedure RemoveUndefined(List: TLexList);
{>clean}
{<lfunc}
    function IndexOfKey(List: TLexList; Key: TKey; From: Integer): Integer;
    function IndexOfText(List: TLexList; const Text: AnsiString; From: Integer): Integer;
    function NextIndex(List: TLexList; Index: Integer; const Skip: TKeySet): Integer;
    function PrevIndex(List: TLexList; Index: Integer; const Skip: TKeySet): Integer;
{>lfunc}
{<save}
    procedure SaveList(List: TLexList; const FileName: string);
    procedure LoadList(List: TLexList; const FileName: string);
{>save}
{<lgroup}
    function MatchingIndex(List: TLexList; Index: Integer; OpenKey, CloseKey: TKey): Integer;
    function GroupText(List: TLexList; First, Last: Integer): AnsiString;
{>lgroup}
{>list}
    property KeyText: AnsiString read GetKeyText;
    { As the scanner's TokenStart and TokenLength: the last token without a copy. }
    function TokenStart: PAnsiChar;
    function TokenLength: Integer;
    property TokenLine: Integer read GetTokenLine;
    property TokenCol: Integer read GetTokenCol;
    property AtEnd: Boolean read GetAtEnd;
    property Scanner: TLexScanner read FScanner;
  published
    { The text to scan when FileName is empty. }
    property Lines: TStrings read FLines write SetLines;
    { The file to scan; empty: scan Lines. }
    property FileName: string read FFileName write SetFileName;
    { Keys that NextKey and Scan pass over without returning them, by name and separated by
      commas or blanks, such as 'kcomment, kspace'; a name that is no key raises ELexError. }
    property SkipKeys: string read FSkipKeys write SetSkipKeys;
    property OnToken: TLexTokenEvent read FOnToken write FOnToken;
    property OnError: TLexErrorEvent read FOnError write FOnError;
  end;
 
procedure Register;
{>ccomp}

{ The name of a key as declared, such as 'kundef'. }
function KeyName(Key: TKey): string;
{<cunit}
 
{ The scanner behind the procedures below. }
function DefaultScanner: TLexScanner;
procedure LoadSource(const FileName: string);
procedure LoadText(const Text: AnsiString);
function NextKey: TKey;
function KeyText: AnsiString;
function TokenStart: PAnsiChar;
function TokenLength: Integer;
function TokenLine: Integer;
function TokenCol: Integer;
function AtEnd: Boolean;
{<tree}
procedure ShowTree(Lines: TStrings);
{>tree}
{<skip}
function SkipTo(const Keys: TKeySet): TKey;
function SkipOver(const Keys: TKeySet): TKey;
{>skip}
{<copy}
function SourcePos: Integer;
function CopySource(FromPos, ToPos: Integer): AnsiString;
function LineText(Line: Integer): AnsiString;
{>copy}
{<list}
procedure ConvertToList(List: TLexList);
{<clean}
procedure RemoveKeys(List: TLexList; const Keys: TKeySet);
procedure RemoveUndefined(List: TLexList);
{>clean}
{<lfunc}
function IndexOfKey(List: TLexList; Key: TKey; From: Integer): Integer;
function IndexOfText(List: TLexList; const Text: AnsiString; From: Integer): Integer;
function NextIndex(List: TLexList; Index: Integer; const Skip: TKeySet): Integer;
function PrevIndex(List: TLexList; Index: Integer; const Skip: TKeySet): Integer;
{>lfunc}
{<save}
procedure SaveList(List: TLexList; const FileName: string);
procedure LoadList(List: TLexList; const FileName: string);
{>save}
{<lgroup}
function MatchingIndex(List: TLexList; Index: Integer; OpenKey, CloseKey: TKey): Integer;
function GroupText(List: TLexList; First, Last: Integer): AnsiString;
{>lgroup}
{>list}
{>cunit}

implementation

uses
  TypInfo{$IFDEF UNIX}, BaseUnix{$ENDIF}{$IFDEF LINUX}, Syscall{$ENDIF};

type
  { The operation of a cell, in code order. }
  TCellOp = (Nop, UseCase, NoCase, SDSet, SXSet, SSet, SESet, SDESet, SXESet,
             MDSet, MXSet, MSet, MESet, MDESet, MXESet, Block);

  { One cell of the scanner automaton. }
  TICell = record
    Nha: Integer;      { next cell when this one matches; 0 = the token ends here }
    Nva: Integer;      { alternative cell when this one does not match; 0 = none }
    Ch: AnsiChar;      { the character to match, the letter of a set, or for Block the
                         index of the closing text in CClose }
    Op: TCellOp;
    K: TKey;           { key of the token that ends with this cell; kundef = none }
  end;

  { The closing text of a block: a Block cell reads any characters, line ends included,
    up to and including the first occurrence of it. Text is in lower case unless Exact. }
  TLxClosing = record
    Text: AnsiString;
    Exact: Boolean;
  end;

const
{%cset}
{%cdxchar}
{%clex}
{%cclose}
{%cstates}
const
  LxMaxLevel = 127;    { the path holds levels 0 .. LxMaxLevel }
  LxMaxAccept = 127;   { at most this many accepting points per token }
{<list}
  { Which of the skipped characters the list conversion leaves out. }
  LxDropBlanks: Boolean = {<remb}True or {>remb}False;
  LxDropTabs: Boolean = {<remt}True or {>remt}False;
  LxDropLineEnds: Boolean = {<reme}True or {>reme}False;
{>list}

type
  TLxLevel = record
    Cell: Integer;     { the cell tried at this level }
    Pos: Integer;      { reader position when the level was entered }
    Line: Integer;
  end;

{ note [skip step]
  The generator writes the skip step as a statement, "while Chx in CSet[L] do ;  NextChar :=
  False;", or nothing. To learn the skip set, the same statement runs once in TLxSkipProbe,
  where CSet is the probe's own property: reading CSet[L] notes the letter L and gives the
  empty set, so the loop ends at once. The scanner then passes over the members of CSet[L]
  itself, keeping its position in registers, which leaves it where the statement would; the
  statement in StartToken runs only for tables without a skip set, where it is empty. }
type
  TLxSkipProbe = class
  public
    NextChar: Boolean;
    FLetter: AnsiChar;
    FFound: Boolean;
    function Chx: AnsiChar;
    function GetSet(Letter: AnsiChar): TLxCharSet;
    property CSet[Letter: AnsiChar]: TLxCharSet read GetSet;
    procedure Run;
  end;

function TLxSkipProbe.Chx: AnsiChar;
begin
  Result := #0;
end;

function TLxSkipProbe.GetSet(Letter: AnsiChar): TLxCharSet;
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

{ The index (from 0) of the first C among the Len characters at P; -1 if none. }
{ Asks the system to back a large buffer with huge pages before a text is read into it. On
  some machines every first touch of a fresh page costs a fault, and filling many megabytes
  of fresh memory took longer than scanning them. Only a hint: where the system does not
  take it, nothing changes. }
{$IFDEF LINUX}
procedure LxAdviseHugePages(P: Pointer; Len: SizeInt);
const
  Page = 4096;
  MadvHugePage = 14;
  Worth = 4 * 1024 * 1024;
var
  Address, First, Last: TSysParam;
begin
  if Len < Worth then
    Exit;
  Address := PAnsiChar(P) - PAnsiChar(nil);
  First := (Address + Page - 1) and not TSysParam(Page - 1);
  Last := (Address + Len) and not TSysParam(Page - 1);
  Do_SysCall(syscall_nr_madvise, First, Last - First, MadvHugePage);
end;
{$ENDIF}

function LxIndexOf(P: PAnsiChar; Len: Integer; C: AnsiChar): Integer;
{$IFDEF FPC}
begin
  if Len <= 0 then
    Result := -1
  else
    Result := IndexByte(P^, Len, Byte(C));
end;
{$ELSE}
var
  I: Integer;
begin
  for I := 0 to Len - 1 do
    if P[I] = C then
    begin
      Result := I;
      Exit;
    end;
  Result := -1;
end;
{$ENDIF}

{ The length of the Len characters at Src up to the first Ctrl-Z, when MayHoldEnd, and
  whether a CR comes before it. The text is searched a piece at a time, so that the second
  search finds the piece in the cache: for a mapped file of 32.6 MB two searches over the
  whole text took 10 ms longer. }
function LxTextEnd(Src: PAnsiChar; Len: Integer; MayHoldEnd: Boolean;
  out HasCR: Boolean): Integer;
const
  Piece = 65536;
var
  At, N, I: Integer;
begin
  HasCR := False;
  At := 0;
  while At < Len do
  begin
    N := Len - At;
    if N > Piece then
      N := Piece;
    if MayHoldEnd then
    begin
      I := LxIndexOf(Src + At, N, #26);
      if I >= 0 then
      begin
        N := I;
        Len := At + I;
      end;
    end;
    if not HasCR then
      HasCR := LxIndexOf(Src + At, N, #13) >= 0;
    Inc(At, N);
  end;
  Result := Len;
end;

{ The characters FromPos .. ToPos - 1 (from 1) of a text of OrigLen characters as loaded,
  from its lines in Buf (see note [one buffer]): line i is Buf[Starts[i] + 1 ..
  Starts[i + 1]], its #10 last, and starts at OrigStarts[i] in the text. EndsWithLF: the
  #10 of the last line is the text's own final LF, not a CR. }
function LxOrigSlice(Chars: PAnsiChar; const Starts, OrigStarts: array of Integer;
  LineCount, OrigLen, FromPos, ToPos: Integer; EndsWithLF: Boolean): AnsiString;
var
  Line, Lo, Hi, Mid, OrigFrom, Content, K, N: Integer;
  Dst: PAnsiChar;
begin
  Result := '';
  if FromPos < 1 then
    FromPos := 1;
  if ToPos > OrigLen + 1 then
    ToPos := OrigLen + 1;
  if ToPos <= FromPos then
    Exit;
  SetLength(Result, ToPos - FromPos);
  Dst := PAnsiChar(Result);
  { The line of FromPos: the last one that starts before it. }
  Lo := 0;
  Hi := LineCount - 1;
  while Lo < Hi do
  begin
    Mid := (Lo + Hi + 1) div 2;
    if OrigStarts[Mid] < FromPos then
      Lo := Mid
    else
      Hi := Mid - 1;
  end;
  Line := Lo;
  K := 0;
  while (FromPos < ToPos) and (Line < LineCount - 1) do
  begin
    { The line's characters, then its line end: CR, CR LF or none. }
    OrigFrom := OrigStarts[Line];
    Content := Starts[Line + 1] - Starts[Line] - 1;
    if FromPos - OrigFrom <= Content then
    begin
      N := OrigFrom + Content + 1 - FromPos;
      if N > ToPos - FromPos then
        N := ToPos - FromPos;
      Move(Chars[Starts[Line] + FromPos - OrigFrom], Dst[K], N);
      Inc(K, N);
      Inc(FromPos, N);
    end;
    while (FromPos < ToPos) and (FromPos <= OrigStarts[Line + 1]) do
    begin
      if (FromPos - OrigFrom = Content + 1) and not (EndsWithLF and (Line = LineCount - 2)) then
        Dst[K] := #13
      else
        Dst[K] := #10;
      Inc(K);
      Inc(FromPos);
    end;
    Inc(Line);
  end;
end;

procedure LxRangeError;
begin
  raise ELexError.Create('Range check error');
end;

procedure LxIndexError(Index: Integer);
begin
  raise ELexError.CreateFmt('List index out of bounds (%d)', [Index]);
end;

function KeyName(Key: TKey): string;
begin
  Result := GetEnumName(TypeInfo(TKey), Ord(Key));
end;

{ TLexScanner }

{ note [first cell]
  Every token starts at cell 0, a Nop cell, and goes on through its alternatives, which hold
  the first element of every token: a long chain. A literal cell that does not match leaves
  no trace but the move to its alternative, so the walk may pass over every such cell at
  once. FRootCells lists the chain, and FRootAfter gives, for a position in it and the
  character at hand, the next position whose cell is not such a cell. Where the chain is
  not a plain list of valid links, FRootLen is 0 and the chain is walked as it stands. }
constructor TLexScanner.Create;
var
  I, Guard, P: Integer;
  C, Lower: AnsiChar;
  Skip: Boolean;
  Probe: TLxSkipProbe;
  SkipChars: TLxCharSet;
begin
  inherited Create;
  FRootLen := 0;
  FRootCells := nil;
  FRootAfter := nil;
  if CLex[0].Op = Nop then
  begin
    SetLength(FRootCells, 16);
    I := CLex[0].Nva;
    while (I > 0) and (I <= High(CLex)) and (FRootLen <= High(CLex)) do
    begin
      if FRootLen = Length(FRootCells) then
        SetLength(FRootCells, 2 * FRootLen);
      FRootCells[FRootLen] := I;
      Inc(FRootLen);
      I := CLex[I].Nva;
    end;
    if I <> 0 then
      FRootLen := 0;
  end;
  SetLength(FRootAfter, 256 * FRootLen);
  for C := Low(AnsiChar) to High(AnsiChar) do
  begin
    Lower := C;
    if (Lower >= 'A') and (Lower <= 'Z') then
      Lower := AnsiChar(Ord(Lower) + 32);
    for P := FRootLen - 2 downto -1 do
    begin
      I := FRootCells[P + 1];
      Skip := (CLex[I].Op = Nop) or ((CLex[I].Op = UseCase) and (CLex[I].Ch <> C)) or
        ((CLex[I].Op = NoCase) and (CLex[I].Ch <> Lower));
      if Skip and (P + 1 < FRootLen - 1) then
        FRootAfter[(P + 1) * 256 + Ord(C)] := FRootAfter[(P + 2) * 256 + Ord(C)]
      else
        FRootAfter[(P + 1) * 256 + Ord(C)] := P + 1;
    end;
  end;
  for C := Low(AnsiChar) to High(AnsiChar) do
    if FRootLen > 0 then
      FFirstCell[C] := FRootCells[FRootAfter[Ord(C)]]
    else
      FFirstCell[C] := 0;
  Probe := TLxSkipProbe.Create;
  try
    Probe.Run;
    FHasSkip := Probe.FFound;
    if FHasSkip then
    begin
      if (Probe.FLetter < Low(CSet)) or (Probe.FLetter > High(CSet)) then
        LxRangeError;
      SkipChars := CSet[Probe.FLetter];
    end
    else
      SkipChars := [];
  finally
    Probe.Free;
  end;
  for C := Low(AnsiChar) to High(AnsiChar) do
    FSkips[C] := C in SkipChars;
  FRunSkips := FHasSkip and not FSkips[#26];
  { The end-marker token: a first cell that matches #26 exactly and carries a key.
    After it has been read the scanner reads no further. }
  FEndKey := kundef;
  I := CLex[0].Nva;
  Guard := 0;
  while (I > 0) and (I <= High(CLex)) and (Guard <= High(CLex)) do
  begin
    if (CLex[I].Op = UseCase) and (CLex[I].Ch = #26) and (CLex[I].K <> kundef) then
    begin
      FEndKey := CLex[I].K;
      Break;
    end;
    I := CLex[I].Nva;
    Inc(Guard);
  end;
  SetWholeText(False);
  SetLength(FSpans, Ord(High(CSet)) - Ord(Low(CSet)) + 1);
  SetLength(FSteps, 2 * Length(FSpans));
  SetLength(FCloseFail, Length(CClose));
  SetLength(FCloseFrom, Length(CClose));
  SetLength(FCloseAt, Length(CClose));
  FTokenFrom := 1;  { no token yet: KeyText is empty }
  FTokenTo := 0;
  LoadText('');
end;

procedure TLexScanner.TooLong(const What: string);
begin
  raise ELexError.CreateFmt('%s is too long: a scanner holds at most %d bytes', [What, MaxText]);
end;

{ Reads the file to its end: the size that a FIFO, a pipe or a /proc file reports is not the
  length of its text. Reading stops early at a Ctrl-Z, after which nothing counts. A file
  whose size is over MaxText is refused before anything is read. }
procedure TLexScanner.LoadSource(const FileName: string);
const
  Chunk = 65536;
var
  Stream: TFileStream;
  Text: AnsiString;
  Len, Got, Room: Integer;
  Ended: Boolean;
begin
  Text := '';
  Stream := TFileStream.Create(FileName, fmOpenRead or fmShareDenyWrite);
  try
    { The size is only a hint, 0 or -1 where the system does not know it. }
    if Stream.Size > MaxText then
      TooLong('File "' + FileName + '"');
    {$IFDEF UNIX}
    if MapText(Stream.Handle, Stream.Size) then
      Exit;
    {$ENDIF}
    if Stream.Size > MaxText - Chunk then
      SetLength(Text, MaxText + 1)
    else if Stream.Size > 0 then
      SetLength(Text, Stream.Size + Chunk)
    else
      SetLength(Text, Chunk);
    {$IFDEF LINUX}LxAdviseHugePages(Pointer(Text), Length(Text));{$ENDIF}
    Len := 0;
    Ended := False;
    repeat
      if Len = Length(Text) then
      begin
        if Len > MaxText then
          TooLong('File "' + FileName + '"');
        if Len > MaxText div 2 then
          SetLength(Text, MaxText + 1)
        else
          SetLength(Text, 2 * Len);
        {$IFDEF LINUX}LxAdviseHugePages(Pointer(Text), Length(Text));{$ENDIF}
      end;
      Room := Length(Text) - Len;
      Got := Stream.Read(Text[Len + 1], Room);
      if Got < 0 then
        raise ELexError.CreateFmt('Cannot read file "%s"', [FileName]);
      Ended := (Got > 0) and (LxIndexOf(@Text[Len + 1], Got, #26) >= 0);
      Inc(Len, Got);
    until (Got = 0) or Ended;
  finally
    Stream.Free;
  end;
  { Room for the line feed and the end marker that TakeText may add. }
  if Length(Text) < Len + 2 then
    SetLength(Text, Len + 2);
  { Where no chunk held a Ctrl-Z, the text holds none. }
  TakeText(Text, Len, Ended);
end;

procedure TLexScanner.LoadText(const Text: AnsiString);
var
  Copied: AnsiString;
  Len: SizeInt;
begin
  { TakeText refuses a longer text unless a Ctrl-Z ends it early enough. }
  Len := Length(Text);
  if Len > MaxText + 1 then
    Len := MaxText + 1;
  Copied := '';
  SetLength(Copied, Len + 2);
  {$IFDEF LINUX}LxAdviseHugePages(Pointer(Copied), Length(Copied));{$ENDIF}
  if Len > 0 then
    Move(Text[1], Copied[1], Len);
  TakeText(Copied, Len, True);
end;

{ note [mapped file]
  Reading a file of many megabytes into fresh memory costs more than scanning it on some
  systems, where every fresh page is cleared or even fetched from the host first. So on Unix
  a large file is mapped instead: the pages of the system's file cache become the text, and
  the pages that the lines change are copied: the one that gets the line feed and the end
  marker after the text, and in a text with CRs those from the first CR on. The mapping is
  private, so the file never changes, and a page before the text stands for the character
  FText[0]. The shared lock that LoadSource takes on the file lasts as long as the mapping,
  so programs that lock a file to write it wait; one that shortens it all the same makes the
  scanner raise an access violation where it reads past the new end. }
{$IFDEF UNIX}
function TLexScanner.MapText(Handle: THandle; Size: Int64): Boolean;
const
  Page = 4096;
  Worth = 4 * 1024 * 1024;
var
  Len: Integer;
  Room: SizeInt;
  Base, Text: PAnsiChar;
begin
  Result := False;
  if (Size < Worth) or (Size > MaxText) then
    Exit;
  Len := Integer(Size);
  { A page before the text, and room for the line feed and the end marker after it. }
  Room := Page + ((Len + 2 + Page - 1) and not SizeInt(Page - 1));
  Base := Fpmmap(nil, Room, PROT_READ or PROT_WRITE, MAP_PRIVATE or MAP_ANONYMOUS, -1, 0);
  if Base = MAP_FAILED then
    Exit;
  Text := Base + Page;
  if Fpmmap(Text, Len, PROT_READ or PROT_WRITE, MAP_PRIVATE or MAP_FIXED, cint(Handle), 0) <>
    Pointer(Text) then
  begin
    Fpmunmap(Base, Room);
    Exit;
  end;
  KeepKeyText;
  try
    Len := MakeLines(Text, Len, True);
  except
    Fpmunmap(Base, Room);
    raise;
  end;
  ReleaseText;
  FMap := Base;
  FMapLen := Room;
  UseLines(Text - 1, Len);
  Result := True;
end;
{$ENDIF}

{ Lets go of the text scanned so far. }
procedure TLexScanner.ReleaseText;
begin
  FBuf := '';
  {$IFDEF UNIX}
  if FMap <> nil then
    Fpmunmap(FMap, FMapLen);
  {$ENDIF}
  FMap := nil;
  FMapLen := 0;
end;

{ Puts a mapped file's text into a buffer of the scanner's own and lets go of the mapping. }
procedure TLexScanner.OwnText;
var
  Copied: AnsiString;
begin
  SetString(Copied, FText + 1, FBufLen);
  ReleaseText;
  FBuf := Copied;
  FText := PAnsiChar(FBuf) - 1;
end;

destructor TLexScanner.Destroy;
begin
  ReleaseText;
  inherited Destroy;
end;

{ note [one buffer]
  The text is split into lines at CR and CR LF only; a lone LF is an ordinary character
  of its line, but for a LF that ends the text, which is the last line's line end. Every
  other line gets a #10 appended, and one more line holding #26 follows the last, so the scanner always finds a line feed before a line's end and the end marker
  after the last line. A Ctrl-Z (#26) ends the text. The lines are made in the buffer that
  holds the text (a CR LF becomes one character, so the lines never overtake the text),
  and the scanner keeps only that buffer: where each line starts in the text as loaded,
  and so which line end it had, is in FOrigStarts, from which OrigSlice gives back any
  part of the text as loaded. }
procedure TLexScanner.TakeText(var Text: AnsiString; Len: Integer; MayHoldEnd: Boolean);
var
  N: Integer;
begin
  KeepKeyText;
  N := MakeLines(PAnsiChar(Text), Len, MayHoldEnd);
  SetLength(Text, N);
  ReleaseText;
  FBuf := Text;
  Text := '';
  UseLines(PAnsiChar(FBuf) - 1, N);
end;

{ Makes the lines of the Len characters of the text at Src over them (see note [one buffer]),
  with room for two more after them; returns how many characters the lines take. }
function TLexScanner.MakeLines(Src: PAnsiChar; Len: Integer; MayHoldEnd: Boolean): Integer;
var
  I, N, Lines, Count: Integer;
  Starts, OrigStarts: array of Integer;
  Dst: PAnsiChar;
  C: AnsiChar;
  Open, HasCR, EndsWithLF: Boolean;
begin
  if Len > MaxText then
  begin
    { Only a Ctrl-Z early enough makes such a text short enough. }
    I := LxIndexOf(Src, MaxText + 1, #26);
    if I < 0 then
      TooLong('The text');
    Len := I;
    MayHoldEnd := False;
  end;
  Len := LxTextEnd(Src, Len, MayHoldEnd, HasCR);
  Lines := 1;
  if HasCR then
    for I := 0 to Len - 1 do
      if Src[I] = #13 then
        Inc(Lines);
  Starts := nil;
  OrigStarts := nil;
  SetLength(Starts, Lines + 2);
  SetLength(OrigStarts, Lines + 2);
  { The lines are written over the text; see note [one buffer]. }
  Dst := Src;
  N := 0;
  Count := 0;
  Starts[0] := 0;
  OrigStarts[0] := 0;
  Open := False;
  I := 0;
  if Lines = 1 then
  begin
    { No CR: the text is one line. }
    N := Len;
    I := Len;
    Open := Len > 0;
  end;
  while I < Len do
  begin
    C := Src[I];
    Inc(I);
    if C = #13 then
    begin
      if (I < Len) and (Src[I] = #10) then
        Inc(I);
      Dst[N] := #10;
      Inc(N);
      Inc(Count);
      Starts[Count] := N;
      OrigStarts[Count] := I;
      Open := False;
    end
    else
    begin
      Dst[N] := C;
      Inc(N);
      Open := True;
    end;
  end;
  { A LF at the very end of the text is its last line's line end, as a CR LF there is: the
    line keeps it as its #10, and none is added. }
  EndsWithLF := Open and (Dst[N - 1] = #10);
  if Open then
  begin
    if not EndsWithLF then
    begin
      Dst[N] := #10;
      Inc(N);
    end;
    Inc(Count);
    Starts[Count] := N;
    OrigStarts[Count] := Len;
  end;
  Dst[N] := #26;
  Inc(N);
  Inc(Count);
  Starts[Count] := N;
  OrigStarts[Count] := Len;
  { The scanner takes the lines only now: a text that cannot be read to its end (a mapped
    file shortened meanwhile) leaves it as it was. }
  FOrigLen := Len;
  FEndsWithLF := EndsWithLF;
  FAddedLF := Open and not EndsWithLF;
  FStarts := Starts;
  FOrigStarts := OrigStarts;
  FLineCount := Count;
  Result := N;
end;

{ Scans the lines just made, Chars[1 .. Len], from their start. }
procedure TLexScanner.UseLines(Chars: PAnsiChar; Len: Integer);
var
  I: Integer;
begin
  FBufLen := Len;
  FText := Chars;
  FPersonLineCount := 0;
  ForgetRuns;
  FDoomCount := 0;
  for I := 0 to High(FCloseFail) do
  begin
    FCloseFail[I] := FBufLen + 1;
    FCloseFrom[I] := 1;
    FCloseAt[I] := 0;
  end;
  Restart;
end;

procedure TLexScanner.Restart;
begin
  KeepKeyText;
  FPos := 0;
  FLine := 0;
  FLineStart := 0;
  FLineEnd := FStarts[1];
  NextChar := True;
  FLastKey := kundef;
  FAtEnd := False;
  FSkipFrom := 1;
  FTokenFrom := 1;
  FTokenTo := 0;
  FTokenLine := 0;
end;

procedure TLexScanner.NextLine;
begin
  if FLine + 1 >= FLineCount then
    LxIndexError(FLine + 1);
  Inc(FLine);
  FLineStart := FLineEnd;
  FLineEnd := FStarts[FLine + 1];
end;

function TLexScanner.Chx: AnsiChar;
begin
  if NextChar then
  begin
    Inc(FPos);
    if FPos > FLineEnd then
      NextLine;
  end
  else
    NextChar := True;
  Result := FText[FPos];
end;

function TLexScanner.TakeDoubled(X: AnsiChar): Boolean;
begin
  Result := (FPos < FLineEnd) and (FText[FPos] = X) and (FText[FPos + 1] = X);
  if Result then
    Inc(FPos);
end;

function TLexScanner.TakeEscaped(X: AnsiChar): Boolean;
begin
  Result := (FPos < FLineEnd) and (FText[FPos] = X);
  if Result then
    Inc(FPos);
end;

procedure TLexScanner.SetPos(APos, ALine: Integer);
begin
  FPos := APos;
  if ALine <> FLine then
  begin
    FLine := ALine;
    FLineStart := FStarts[ALine];
    FLineEnd := FStarts[ALine + 1];
  end;
end;

{ note [runs over line ends]
  Reading a character at a time moves to the next line after a line's last character and
  fails after the last line. A run of members of a set that does not hold the end marker
  #26 stops at the end marker at the latest, so it cannot fail: such a run is read without
  looking at line ends, and the reader's line is brought up to date once, at its end. }

{ Puts the reader on the character P, on the current line or a later one. A far jump (over
  a run read before) finds its line by halving. }
procedure TLexScanner.FollowLines(P: Integer);
var
  Lo, Hi, Mid: Integer;
begin
  FPos := P;
  if P <= FLineEnd then
    Exit;
  Inc(FLine);
  FLineStart := FLineEnd;
  FLineEnd := FStarts[FLine + 1];
  if P <= FLineEnd then
    Exit;
  { The line L with FStarts[L] < P <= FStarts[L + 1]. }
  Lo := FLine + 1;
  Hi := FLineCount - 1;
  while Lo < Hi do
  begin
    Mid := (Lo + Hi) div 2;
    if FStarts[Mid + 1] < P then
      Lo := Mid + 1
    else
      Hi := Mid;
  end;
  FLine := Lo;
  FLineStart := FStarts[Lo];
  FLineEnd := FStarts[Lo + 1];
end;

{ note [linear time]
  A token that fails far ahead (an unclosed comment, say) makes the walk read a long run;
  if the next token starts inside that run, a walk reads it again, and a text of such
  tokens would take time that grows with the square of its length. So a run that is longer
  than LxShortRun is kept once read: for a plain set as a span of members, which gives the
  end of a run from any character within it; for a set with an escape character, as the
  end of the units from every step where a unit may start (a doubled or escape pair
  depends on where the reading began, so only those starts are known). A walk that meets a
  known run jumps to its end. Then every character is read by a run at most once per set
  (and kind of units) beside the short runs and the first steps of a run of units, whose
  length is bounded, and the walk does a
  bounded amount of work per cell, so a scan takes time linear in the text. Runs that end
  before the current token are dropped as their lists fill up. Nothing else changes: a run
  ends where it ended when it was first read. }
const
  LxShortRun = 64;

{ The end of the run of members of S from P (a member); S does not hold #26. }
function TLexScanner.SpanStop(const S: TLxCharSet; Letter: AnsiChar; P: Integer): Integer;
var
  List: ^TLxSpans;
  Lo, Hi, Mid, I, NextFrom, Drop: Integer;
begin
  Result := P + 1;
  while (Result - P < LxShortRun) and (FText[Result] in S) do
    Inc(Result);
  if not (FText[Result] in S) then
    Exit;
  List := @FSpans[Ord(Letter) - Ord(Low(CSet))];
  { The last span from P or before. }
  I := -1;
  Lo := 0;
  Hi := List^.Count - 1;
  while Lo <= Hi do
  begin
    Mid := (Lo + Hi) div 2;
    if List^.Items[Mid].From <= P then
    begin
      I := Mid;
      Lo := Mid + 1;
    end
    else
      Hi := Mid - 1;
  end;
  if (I >= 0) and (P < List^.Items[I].Stop) then
  begin
    Result := List^.Items[I].Stop;
    Exit;
  end;
  if I + 1 < List^.Count then
    NextFrom := List^.Items[I + 1].From
  else
    NextFrom := MaxInt;
  while (Result < NextFrom) and (FText[Result] in S) do
    Inc(Result);
  if Result >= NextFrom then
  begin
    { The run goes on into the next span (perhaps already in its first characters): one
      span from P. }
    List^.Items[I + 1].From := P;
    Result := List^.Items[I + 1].Stop;
    Exit;
  end;
  if List^.Count = Length(List^.Items) then
  begin
    { Drop the spans that end before the current token; grow if that is not enough. }
    Drop := 0;
    while (Drop <= I) and (List^.Items[Drop].Stop <= FTokenFrom) do
      Inc(Drop);
    if Drop > 0 then
    begin
      Move(List^.Items[Drop], List^.Items[0], (List^.Count - Drop) * SizeOf(TLxSpan));
      Dec(List^.Count, Drop);
      Dec(I, Drop);
    end;
    if List^.Count >= Length(List^.Items) div 2 then
      SetLength(List^.Items, 2 * List^.Count + 4);
  end;
  if I + 1 < List^.Count then
    Move(List^.Items[I + 1], List^.Items[I + 2], (List^.Count - I - 1) * SizeOf(TLxSpan));
  List^.Items[I + 1].From := P;
  List^.Items[I + 1].Stop := Result;
  Inc(List^.Count);
end;

{ The end of the units from At as known before, or -1. }
function TLexScanner.StepStop(Memo: Integer; At: Integer): Integer;
var
  List: ^TLxSteps;
  Lo, Hi, Mid: Integer;
begin
  Result := -1;
  List := @FSteps[Memo];
  Lo := 0;
  Hi := List^.Count - 1;
  while Lo <= Hi do
  begin
    Mid := (Lo + Hi) div 2;
    if List^.Items[Mid].At < At then
      Lo := Mid + 1
    else if List^.Items[Mid].At > At then
      Hi := Mid - 1
    else
    begin
      Result := List^.Items[Mid].Stop;
      Exit;
    end;
  end;
end;

{ Keeps the step starts FStepBuf[First .. Count - 1] (in text order, none of them known)
  with the end of their units, Stop. }
procedure TLexScanner.KeepSteps(Memo, First, Count, Stop: Integer);
var
  List: ^TLxSteps;
  Drop, I, J, K: Integer;
begin
  List := @FSteps[Memo];
  Dec(Count, First);
  if Count <= 0 then
    Exit;
  if List^.Count + Count > Length(List^.Items) then
  begin
    { Drop the steps before the current token; grow if that is not enough. }
    Drop := 0;
    while (Drop < List^.Count) and (List^.Items[Drop].At < FTokenFrom) do
      Inc(Drop);
    if Drop > 0 then
    begin
      Move(List^.Items[Drop], List^.Items[0], (List^.Count - Drop) * SizeOf(TLxStep));
      Dec(List^.Count, Drop);
    end;
    if List^.Count + Count > Length(List^.Items) div 2 then
      SetLength(List^.Items, 2 * (List^.Count + Count));
  end;
  { Merge from the back. }
  I := List^.Count - 1;
  J := Count - 1;
  K := List^.Count + Count - 1;
  while J >= 0 do
  begin
    if (I >= 0) and (List^.Items[I].At > FStepBuf[First + J]) then
    begin
      List^.Items[K] := List^.Items[I];
      Dec(I);
    end
    else
    begin
      List^.Items[K].At := FStepBuf[First + J];
      List^.Items[K].Stop := Stop;
      Dec(J);
    end;
    Dec(K);
  end;
  Inc(List^.Count, Count);
end;

procedure TLexScanner.ForgetRuns;
var
  I: Integer;
begin
  for I := 0 to High(FSpans) do
    FSpans[I].Count := 0;
  for I := 0 to High(FSteps) do
    FSteps[I].Count := 0;
end;

{ Reads on while the characters are members of S; the current character is one. Leaves the
  reader on the first character that is not, as Chx calls would. }
procedure TLexScanner.RunSet(const S: TLxCharSet; Letter: AnsiChar);
var
  P, E: Integer;
begin
  P := FPos;
  if not (#26 in S) then
  begin
    { See notes [runs over line ends] and [linear time]. }
    FollowLines(SpanStop(S, Letter, P));
    Exit;
  end;
  E := FLineEnd;
  repeat
    if P < E then
      Inc(P)
    else
    begin
      FPos := P;
      NextLine;
      P := FPos + 1;
      E := FLineEnd;
    end;
  until not (FText[P] in S);
  FPos := P;
end;

{ Passes over the members of the skip set as the skip step would, and leaves the reader on
  the first character that is not one, to be read again. See note [skip step]. }
procedure TLexScanner.PassSkipped;
var
  P, E: Integer;
  Text: PAnsiChar;
begin
  P := FPos;
  E := FLineEnd;
  if NextChar then
    if P < E then
      Inc(P)
    else
    begin
      FPos := P;
      NextLine;
      P := FPos + 1;
      E := FLineEnd;
    end;
  Text := FText;
  if FRunSkips then
  begin
    { See note [runs over line ends]. }
    while FSkips[Text[P]] do
      Inc(P);
    FollowLines(P);
    NextChar := False;
    Exit;
  end;
  while FSkips[Text[P]] do
    if P < E then
      Inc(P)
    else
    begin
      FPos := P;
      NextLine;
      P := FPos + 1;
      E := FLineEnd;
    end;
  FPos := P;
  NextChar := False;
end;

{ The repeating operations with an escape character: a unit is an escape pair (doubled or
  escape-prefixed) or a run of members of S; inside a run no escape test is made. Ends
  with the character after the units not consumed. True when a unit was taken. Long runs
  are kept; see note [linear time]. }
function TLexScanner.RunUnits(const S: TLxCharSet; Letter: AnsiChar; C: AnsiChar;
  Doubled: Boolean): Boolean;
var
  Unit_: Boolean;
  X: AnsiChar;
  Start, Steps, Memo, Stop: Integer;
begin
  X := AnsiChar(CDXChar[Letter]);
  Start := FPos;
  Steps := 0;
  Memo := 2 * (Ord(Letter) - Ord(Low(CSet))) + Ord(Doubled);
  repeat
    if Steps >= LxShortRun then
    begin
      Stop := StepStop(Memo, FPos);
      if Stop >= 0 then
      begin
        KeepSteps(Memo, LxShortRun, Steps, Stop);
        FollowLines(Stop);
        NextChar := False;
        Result := Stop > Start;
        Exit;
      end;
    end;
    if Steps = Length(FStepBuf) then
      SetLength(FStepBuf, 2 * Steps + LxShortRun);
    FStepBuf[Steps] := FPos;
    Inc(Steps);
    if Doubled then
      Unit_ := TakeDoubled(X)
    else
      Unit_ := TakeEscaped(X);
    if Unit_ then
      C := Chx
    else if C in S then
    begin
      Unit_ := True;
      if not (#26 in S) then
      begin
        FollowLines(SpanStop(S, Letter, FPos));
        C := FText[FPos];
      end
      else
        repeat
          C := Chx;
        until not (C in S);
    end;
  until not Unit_;
  if Steps > LxShortRun then
    KeepSteps(Memo, LxShortRun, Steps, FPos);
  Result := FPos > Start;
  NextChar := False;
end;

{ note [closing texts]
  A Block cell looks for the first occurrence of its closing text from the current
  character on. A text with many openings and no closing text would make every opening
  search the rest of the text again, so the search keeps, per closing text, what it has
  learnt: from FCloseFail on the closing text does not begin anywhere, and from any
  position between FCloseFrom and FCloseAt its first occurrence begins at FCloseAt. A
  failed search is never repeated, and a search stops where a failed one started. }
function TLexScanner.FindClosing(Index: Integer): Boolean;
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
  P := FPos;
  if (Len = 0) or (P >= FCloseFail[Index]) then
  begin
    NextChar := False;
    Exit;
  end;
  if (P >= FCloseFrom[Index]) and (P <= FCloseAt[Index]) then
    P := FCloseAt[Index]
  else
  begin
    T := PAnsiChar(CClose[Index].Text);
    Exact := CClose[Index].Exact;
    Last := FCloseFail[Index] - 1;
    if Last > FBufLen - Len + 1 then
      Last := FBufLen - Len + 1;
    while P <= Last do
    begin
      if Exact then
      begin
        I := LxIndexOf(FText + P, Last - P + 1, T[0]);
        if I < 0 then
        begin
          P := Last + 1;
          Break;
        end;
        Inc(P, I);
      end;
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
        Break;
      Inc(P);
    end;
    if P > Last then
    begin
      FCloseFail[Index] := FPos;
      NextChar := False;
      Exit;
    end;
    FCloseFrom[Index] := FPos;
    FCloseAt[Index] := P;
  end;
  FollowLines(P + Len - 1);
  Result := True;
end;

{ note [state table]
  The generator turns the cells into a table of states over classes of characters
  (LxClass, LxNext) that reads a token in one pass and gives exactly the token that the
  cell walk in WalkCells gives. A move holds the next state's row (state shl LxClassShift).
  A state may stand for a token: its key and its last character (LxAccept, LxBack: the
  character that entered the state or the one before; bit 2: the reader stays on the
  character after it, as a run leaves it). The register holds the token of the last such
  state, taken where that state was entered; it is written only when the scan leaves such a
  state for one that stands for none, or ends in one, so that a run of letters writes
  nothing. Rows below LxSpecialRow do nothing when entered; LxSpecialRow itself means that no
  move is left, and the register is the token; the rows after it take over the register,
  and those from LxStopRow on end the scan: a stop state (LxKind 1) decides the token, kind 2
  means that the walk would read past the end of the text. A definition without a table
  (LxStates False) is walked cell by cell. }
{$IFDEF LXPACKED}
{ note [packed moves]
  A large definition's table is packed, as flex packs its default tables: a state's row is its
  number, and LxRow holds its base (shl 8) and its template. Its own moves lie at base + class
  in LxComb, each as two numbers, the owner and the move, so that the owner tells whose move
  the slot holds; its other moves are those of its template, a row of LxTemplateNext. }
function LxMove(Row: NativeInt; C: AnsiChar): NativeInt; {$IFDEF FPC}inline;{$ENDIF}
var
  R, At: NativeInt;
begin
  R := LxRow[Row];
  At := 2 * ((R shr 8) + LxClass[C]);
  if LxComb[At] = Row then
    Result := LxComb[At + 1]
  else
    Result := LxTemplateNext[(R and 255) shl LxTemplateShift + LxClass[C]];
end;
{$ENDIF}

function TLexScanner.NextKey: TKey;
var
  P, Limit: PAnsiChar;
  Row, Next: NativeInt;  { as wide as an address: no widening on the way from one move to the next }
  At, Back, Cursor: Integer;
begin
  if FAtEnd then
  begin
    Result := FLastKey;
    Exit;
  end;
  if not LxStates then
  begin
    Result := WalkCells;
    Exit;
  end;
  { The token from the state table; see note [state table]. }
  { StartToken where the reader does not fail (see note [runs over line ends]). }
  Next := FPos + Ord(NextChar);
  FSkipFrom := Next;
  if FRunSkips and (Next <= FBufLen) then
  begin
    { The lines are followed when asked for; see note [lines when asked]. }
    P := FText + Next;
    while FSkips[P^] do
      Inc(P);
    Next := P - FText;
    FTokenFrom := Next;
    FPos := Next;
    NextChar := False;
    FTokenLine := -1;
  end
  else
  begin
    SyncLines;
    StartToken;
    P := FText + FTokenFrom;
  end;
  { The state of no move stands for an undefined token of one character. The register is
    written seldom, so it lives in the object, which leaves the loop's values in registers. }
  FRegRow := LxSpecialRow;
  FRegAt := FTokenFrom + 1;
  Row := LxStartRow;
  if FDoomCount = 0 then
    { No scan reads past the end marker: its moves all end the scan. }
    repeat
      Next := {$IFDEF LXPACKED}LxMove(Row, P^){$ELSE}LxNext[Row + LxClass[P^]]{$ENDIF};
      Inc(P);
      { A state that stays on a character (the text of a comment, the letters of an
        identifier) does not change Row, so the processor reads ahead without waiting for
        the move. }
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
      { A stop: the register is taken after the loop, from Row and Next. }
      if Next >= LxStopRow then
        Break;
      if LxAccept[Next shr LxClassShift] <> 0 then
      begin
        FRegRow := Next;
        FRegAt := P - FText;
      end
      else if LxAccept[Row shr LxClassShift] <> 0 then
      begin
        { Left a state that stands for a token, entered at the character before. }
        FRegRow := Row;
        FRegAt := P - FText - 1;
      end;
      Row := Next;
    until False
  else
  begin
    { From Limit on, characters may lie in a stretch read in vain. The loop is the one above
      with the test of Limit, which made a text without such stretches take 10 % longer. }
    Limit := FText + DoomLimit;
    repeat
      if P >= Limit then
        if Doomed(Row shr LxClassShift, P - FText) then
        begin
          Next := LxSpecialRow;
          Break;
        end;
      Next := {$IFDEF LXPACKED}LxMove(Row, P^){$ELSE}LxNext[Row + LxClass[P^]]{$ENDIF};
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
        FRegRow := Next;
        FRegAt := P - FText;
      end
      else if LxAccept[Row shr LxClassShift] <> 0 then
      begin
        FRegRow := Row;
        FRegAt := P - FText - 1;
      end;
      Row := Next;
    until False;
  end;
  { The register: Row and At. }
  if Next = LxSpecialRow then
  begin
    { No move, or a stretch known to be read in vain. }
    EndScan(Row, P - FText);
    Row := FRegRow;
    At := FRegAt;
  end
  else
  begin
    { A stop, entered from Row at the character before P: the token is that of the stop, or
      that of Row if the stop stands for none, or the register's. }
    At := P - FText;
    if LxAccept[Next shr LxClassShift] <> 0 then
      Row := Next
    else if LxAccept[Row shr LxClassShift] <> 0 then
      Dec(At)
    else
    begin
      Row := FRegRow;
      At := FRegAt;
    end;
    if LxKind[Next shr LxClassShift] = 2 then
      ReadPastEnd;
  end;
  { The token of the register; its last character is the one it was entered at or the one
    before, and the reader stays on that character or goes on to the next. }
  Row := Row shr LxClassShift;
  Result := TKey(LxAccept[Row] - 1);
  Back := LxBack[Row];
  { The next token starts where this one leaves the reader: branches on Back, which the
    processor predicts, let it start there before LxBack is read. }
  Cursor := At - 1;
  if Back and 1 <> 0 then
    Dec(Cursor);
  if Cursor >= FTokenFrom then
  begin
    { EndToken for a token of some characters. }
    FTokenTo := Cursor;
    FKeyTextValid := False;
    FLastKey := Result;
    if Back and 2 <> 0 then
    begin
      Next := Cursor + 1;
      NextChar := False;
    end
    else
    begin
      Next := Cursor;
      NextChar := True;
    end;
    FPos := Next;
    FAtEnd := Ord(Result) = FStopKey;
    if Cursor = FBufLen then
      FAtEnd := FAtEnd or (Back and 2 = 0);
  end
  else
  begin
    { No characters: the reader stays where it was, or goes on to the token's start. }
    SyncLines;
    if (Back and 2 <> 0) and (Cursor + 1 >= FTokenFrom) then
    begin
      FollowLines(Cursor + 1);
      NextChar := False;
    end;
    EndToken(Result, False);
  end;
end;

{ Drops the stretches read in vain that end before the current token; returns where the first
  of the others begins (past the end marker when there is none). }
function TLexScanner.DoomLimit: Integer;
var
  I: Integer;
begin
  Result := FBufLen + 1;
  I := 0;
  while I < FDoomCount do
    if FDoomFrom[I] + Length(FDoomStates[I]) <= FTokenFrom then
    begin
      Dec(FDoomCount);
      FDoomFrom[I] := FDoomFrom[FDoomCount];
      FDoomStates[I] := FDoomStates[FDoomCount];
      FDoomStates[FDoomCount] := nil;
    end
    else
    begin
      if FDoomFrom[I] < Result then
        Result := FDoomFrom[I];
      Inc(I);
    end;
end;

{ Whole: tokens with the end-marker token's key do not end the text. }
procedure TLexScanner.SetWholeText(Value: Boolean);
begin
  if (FEndKey = kundef) or Value then
    FStopKey := -1
  else
    FStopKey := Ord(FEndKey);
end;

{ A scan with the state table that stopped in the state of row Row with the character At
  next, for no move was left or a stretch known to be read in vain came: the scan ends in the
  state it is in, entered where it stands. }
procedure TLexScanner.EndScan(Row: NativeInt; At: Integer);
begin
  if LxAccept[Row shr LxClassShift] <> 0 then
  begin
    FRegRow := Row;
    FRegAt := At;
  end;
  if At - FRegAt > LxShortRun then
    KeepDoomed(FTokenFrom, FRegAt, At);
end;

{ note [lines when asked]
  Most programs never ask for the line of a token, so a scan with the state table does not
  follow the lines: the reader's line (FLine, FLineStart, FLineEnd) may lag behind FPos, and
  FTokenLine is -1. What needs them brings them up to date first, here. The reader only
  moves forward between the two. }
procedure TLexScanner.SyncLines;
begin
  if FPos > FLineEnd then
    FollowLines(FPos);
  if FTokenLine < 0 then
    FTokenLine := LineOf(FTokenFrom, FLine);
end;

{ The walk would read past the end of the text: the reader fails as it does there. }
procedure TLexScanner.ReadPastEnd;
begin
  FollowLines(FBufLen);
  NextLine;
end;

{ note [state table runs]
  The characters that a scan reads after the register was last set are read in vain. A
  text such as "{ " repeated makes every token read the rest of the text so: quadratic
  time. So a scan that read more than a few characters in vain keeps, for each of them, the
  state it was read in. A later scan that comes to one of those characters in the same
  state would go the same way to the same end without setting the register, so it stops
  there at once, and every character is read in vain at most once per state. }
function TLexScanner.Doomed(State, At: Integer): Boolean;
var
  I: Integer;
begin
  for I := 0 to FDoomCount - 1 do
    if (At >= FDoomFrom[I]) and (At - FDoomFrom[I] < Length(FDoomStates[I])) and
      (FDoomStates[I][At - FDoomFrom[I]] = State) then
    begin
      Result := True;
      Exit;
    end;
  Result := False;
end;

{ Keeps the states of the characters From .. Stop of the scan that started at Start, read
  again from there. }
procedure TLexScanner.KeepDoomed(Start, From, Stop: Integer);
var
  Row, At: Integer;
  States: array of LongInt;
begin
  Row := LxStartRow;
  for At := Start to From - 1 do
    Row := {$IFDEF LXPACKED}LxMove(Row, FText[At]){$ELSE}LxNext[Row + LxClass[FText[At]]]{$ENDIF};
  States := nil;
  SetLength(States, Stop - From + 1);
  for At := From to Stop do
  begin
    States[At - From] := Row shr LxClassShift;
    if At < Stop then
      Row := {$IFDEF LXPACKED}LxMove(Row, FText[At]){$ELSE}LxNext[Row + LxClass[FText[At]]]{$ENDIF};
  end;
  if FDoomCount = Length(FDoomFrom) then
  begin
    SetLength(FDoomFrom, 2 * FDoomCount + 4);
    SetLength(FDoomStates, 2 * FDoomCount + 4);
  end;
  FDoomFrom[FDoomCount] := From;
  FDoomStates[FDoomCount] := States;
  Inc(FDoomCount);
end;

{ note [accept point]
  Every matched cell with a key is an accepting point. The token is the last one, except
  that among the points at the end of the list that end in the same column the first one
  wins: so a keyword beats an identifier of the same letters, because the keyword's cell
  is matched before the identifier cell that follows it. Points compare by the character
  they end on, so a token that spans lines never ties with one that ends in the same
  column of another line. The winner is therefore known as
  the walk goes: a point that ends in the winner's column leaves it in place, any other
  becomes the winner. Only the winner and the number of points (limited to LxMaxAccept)
  are kept. }
function TLexScanner.WalkCells: TKey;
var
  Path: array [0..LxMaxLevel] of TLxLevel;
  Level, AcceptCount, Cur, Next, EndCol, RootPos: Integer;
  BestPos, BestLine, BestEndCol: Integer;  { the winning accepting point so far }
  BestNextChar: Boolean;
  BestKey: TKey;
  Cell: ^TICell;
  S: ^TLxCharSet;
  C, Lower: AnsiChar;
  Matched: Boolean;
begin
  Level := 0;
  Cur := 0;
  RootPos := -1;
  Result := kundef;
  AcceptCount := 0;
  BestEndCol := 0;
  StartToken;
  { Only the first step starts at cell 0; every later one follows a link that is not 0. }
  C := Chx;
  if FRootLen > 0 then
  begin
    { See note [first cell]. }
    Cur := FFirstCell[C];
    RootPos := FRootAfter[Ord(C)];
  end;
  repeat
    Cell := @CLex[Cur];
    { One case over all operations; a set operation finds its set first. }
    if (Cell^.Op >= SDSet) and (Cell^.Op <= MXESet) then
    begin
      if (Cell^.Ch < Low(CSet)) or (Cell^.Ch > High(CSet)) then
        LxRangeError;
      S := @CSet[Cell^.Ch];
    end;
    { The step of the cell; the SynEdit highlighter's template takes these lines from here. }
{<cellstep}
    case Cell^.Op of
      Nop:
        Matched := False;
      UseCase:
        Matched := C = Cell^.Ch;
      NoCase:
        if (C >= 'A') and (C <= 'Z') then
          Matched := AnsiChar(Ord(C) + 32) = Cell^.Ch
        else
          Matched := C = Cell^.Ch;
      SDSet:
        Matched := TakeDoubled(AnsiChar(CDXChar[Cell^.Ch])) or (C in S^);
      SXSet:
        Matched := TakeEscaped(AnsiChar(CDXChar[Cell^.Ch])) or (C in S^);
      SSet:
        Matched := C in S^;
      SESet:
        begin
          Matched := True;
          if not (C in S^) then
            NextChar := False;
        end;
      SDESet:
        begin
          Matched := True;
          if not TakeDoubled(AnsiChar(CDXChar[Cell^.Ch])) and not (C in S^) then
            NextChar := False;
        end;
      SXESet:
        begin
          Matched := True;
          if not TakeEscaped(AnsiChar(CDXChar[Cell^.Ch])) and not (C in S^) then
            NextChar := False;
        end;
      MSet:
        begin
          Matched := C in S^;
          if Matched then
            RunSet(S^, Cell^.Ch);
          NextChar := False;
        end;
      MESet:
        begin
          if C in S^ then
            RunSet(S^, Cell^.Ch);
          NextChar := False;
          Matched := True;
        end;
      MDSet:
        Matched := RunUnits(S^, Cell^.Ch, C, True);
      MXSet:
        Matched := RunUnits(S^, Cell^.Ch, C, False);
      MDESet:
        begin
          RunUnits(S^, Cell^.Ch, C, True);
          Matched := True;
        end;
      MXESet:
        begin
          RunUnits(S^, Cell^.Ch, C, False);
          Matched := True;
        end;
      Block:
        Matched := FindClosing(Ord(Cell^.Ch));
    else
      Matched := False;
    end;
{>cellstep}
    if Matched then
    begin
      if Cell^.K <> kundef then
      begin
        { See note [accept point]. }
        if AcceptCount = LxMaxAccept then
          LxRangeError;
        Inc(AcceptCount);
        EndCol := FPos - Ord(not NextChar);
        if (AcceptCount = 1) or (EndCol <> BestEndCol) then
        begin
          BestPos := FPos;
          BestLine := FLine;
          BestEndCol := EndCol;
          BestNextChar := NextChar;
          BestKey := Cell^.K;
        end;
      end;
      Next := Cell^.Nha;
      if Next = 0 then
      begin
        Result := Cell^.K;
        Break;
      end;
      if Level = LxMaxLevel then
        LxRangeError;
      if (Next < 0) or (Next > High(CLex)) then
        LxRangeError;
      Path[Level].Cell := Cur;
      Inc(Level);
      Path[Level].Pos := FPos;
      Path[Level].Line := FLine;
      Cur := Next;
    end
    else
    begin
      Next := Cell^.Nva;
      { Literal alternatives that cannot match the character either are passed over at
        once; see note [first cell]. }
      if (Level = 0) and (Next <> 0) and (FRootLen > 0) then
      begin
        RootPos := FRootAfter[(RootPos + 1) * 256 + Ord(C)];
        Next := FRootCells[RootPos];
      end
      else
      begin
        { A cell that does not match has left C as it read it. }
        Lower := C;
        if (Lower >= 'A') and (Lower <= 'Z') then
          Lower := AnsiChar(Ord(Lower) + 32);
        while (Next > 0) and (Next <= High(CLex)) and (CLex[Next].Nva > 0) and
          (((CLex[Next].Op = UseCase) and (CLex[Next].Ch <> C)) or
          ((CLex[Next].Op = NoCase) and (CLex[Next].Ch <> Lower))) do
          Next := CLex[Next].Nva;
      end;
      if Next = 0 then
      begin
        { Back up to the nearest level whose cell has an alternative. }
        while Level > 0 do
        begin
          SetPos(Path[Level].Pos, Path[Level].Line);
          Dec(Level);
          Cur := Path[Level].Cell;
          if CLex[Cur].Nva <> 0 then
            Break;
        end;
        Next := CLex[Cur].Nva;
        if (Level = 0) and (Next <> 0) and (FRootLen > 0) then
        begin
          RootPos := FRootAfter[(RootPos + 1) * 256 + Ord(FText[FPos])];
          Next := FRootCells[RootPos];
        end;
        if Next = 0 then
        begin
          Result := kundef;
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
  if AcceptCount > 0 then
  begin
    Result := BestKey;
    SetPos(BestPos, BestLine);
    NextChar := BestNextChar;
  end;
  EndToken(Result, AcceptCount > 0);
end;

{ Passes over the characters to skip: the token starts at the next character that Chx
  returns. }
procedure TLexScanner.StartToken;
begin
  FSkipFrom := FPos + Ord(NextChar);
  if FHasSkip then
  begin
    PassSkipped;  { does what the skip step below does; see note [skip step] }
    { PassSkipped leaves the reader on that character, to be read again. }
    FTokenFrom := FPos;
    FTokenLine := FLine;
  end
  else
  begin
    {%skipset}
    FTokenFrom := FPos + Ord(NextChar);
    if FTokenFrom > FLineEnd then
      FTokenLine := FLine + 1
    else
      FTokenLine := FLine;
  end;
end;

{ Ends the token of key Key where the reader stands; Accepted: the walk found an accepting
  point. }
procedure TLexScanner.EndToken(Key: TKey; Accepted: Boolean);
begin
  if not Accepted and (Key = kundef) and (FPos - Ord(not NextChar) < FTokenFrom) and
    (FTokenFrom <= FBufLen) then
  begin
    { note [empty kundef]
      A token stored under the skip set's entry has the key kundef and no accepting point;
      one that can match empty text would end before it began, and every later call would
      return it there again without reading. An undefined token of no characters is none
      at all: the character at the token's start is taken, as where no token matches. }
    SetPos(FTokenFrom, FTokenLine);
    NextChar := True;
  end;
  FTokenTo := FPos - Ord(not NextChar);
  FKeyTextValid := False;
  FLastKey := Key;
  FAtEnd := (NextChar and (FPos = FBufLen)) or
    (Ord(Key) = FStopKey);
end;

{ A token inside one line is the same in FBuf as in the text; one that holds a line end
  is taken from the text, so that its line ends are those of the text. The end marker
  stands for itself. }
function TLexScanner.GetKeyText: AnsiString;
begin
  if FKeyTextValid then
  begin
    Result := FKeyText;
    Exit;
  end;
  SyncLines;
  if FTokenTo < FTokenFrom then
    Result := ''
  else if (FTokenFrom > FLineStart) and
    ((FTokenTo < FLineEnd) or (FLine = FLineCount - 1)) then
    SetString(Result, FText + FTokenFrom, FTokenTo - FTokenFrom + 1)
  else if FTokenFrom = FBufLen then
    Result := #26  { a constant: the end marker, asked for at every call after the end }
  else if FTokenTo = FBufLen then
    Result := OrigText(FTokenFrom, FTokenTo - 1) + #26
  else
    Result := OrigText(FTokenFrom, FTokenTo);
  { Asked for again, the text is not made again. }
  FKeyText := Result;
  FKeyTextValid := True;
end;

function TLexScanner.TokenStart: PAnsiChar;
begin
  Result := FText + FTokenFrom;
end;

function TLexScanner.TokenLength: Integer;
begin
  Result := FTokenTo - FTokenFrom + 1;
  { The line end the scanner gives a last line that has none is not the token's. }
  if (FTokenTo = FBufLen - 1) and FAddedLF then
    Dec(Result);
  if Result < 0 then
    Result := 0;
end;

{ KeyText is read from the buffer when asked for; keeps it before the buffer or the
  position it is read from changes. }
procedure TLexScanner.KeepKeyText;
begin
  if not FKeyTextValid then
    GetKeyText;
end;

{ The line of a character of FBuf, searching from the line Hint. }
function TLexScanner.LineOf(BufPos, Hint: Integer): Integer;
begin
  Result := Hint;
  if Result >= FLineCount then
    Result := FLineCount - 1;
  if Result < 0 then
    Result := 0;
  while (Result > 0) and (BufPos <= FStarts[Result]) do
    Dec(Result);
  while (Result < FLineCount - 1) and (BufPos > FStarts[Result + 1]) do
    Inc(Result);
end;

{ note [source positions]
  FBuf differs from the text as loaded: a CR LF became one #10, a line without a line end
  got one, and the end marker follows. A character of FBuf maps to the same character of
  the text; the #10 that closes a line maps to that line's CR (or CR LF), and the #10 added
  to a last line without a line end, like the end marker, maps to the end of the text. }
function TLexScanner.OrigIndex(BufPos, Line: Integer): Integer;
begin
  Result := BufPos - FStarts[Line] + FOrigStarts[Line];
end;

{ The index in the text as loaded just after the character BufPos of FBuf. }
function TLexScanner.OrigAfter(BufPos, Line: Integer): Integer;
begin
  if BufPos = FStarts[Line + 1] then
    Result := FOrigStarts[Line + 1] + 1
  else
    Result := OrigIndex(BufPos, Line) + 1;
end;

{ The text as loaded that the characters FromPos .. ToPos of FBuf stand for. }
function TLexScanner.OrigText(FromPos, ToPos: Integer): AnsiString;
var
  A, B: Integer;
begin
  if ToPos < FromPos then
  begin
    Result := '';
    Exit;
  end;
  A := OrigIndex(FromPos, LineOf(FromPos, FLine));
  B := OrigAfter(ToPos, LineOf(ToPos, FLine));
  Result := OrigSlice(A, B);
end;

{ The characters FromPos .. ToPos - 1 (from 1) of the text as loaded, from the lines in
  FBuf; see note [one buffer]. }
function TLexScanner.OrigSlice(FromPos, ToPos: Integer): AnsiString;
begin
  Result := LxOrigSlice(FText, FStarts, FOrigStarts, FLineCount, FOrigLen, FromPos, ToPos,
    FEndsWithLF);
end;

{ Where the lines as people count them start: after every LF, CR LF and lone CR of the
  text as loaded, found in the lines of FBuf. }
procedure TLexScanner.IndexPersonLines;
var
  Line, Content, I, From: Integer;

  procedure AddLine(Start: Integer);
  begin
    if FPersonLineCount = Length(FPersonLines) then
      SetLength(FPersonLines, 2 * FPersonLineCount);
    FPersonLines[FPersonLineCount] := Start;
    Inc(FPersonLineCount);
  end;

begin
  SetLength(FPersonLines, 16);
  FPersonLines[0] := 0;
  FPersonLineCount := 1;
  for Line := 0 to FLineCount - 2 do
  begin
    Content := FStarts[Line + 1] - FStarts[Line] - 1;
    { Lone LFs inside the line. }
    From := 0;
    repeat
      I := LxIndexOf(FText + FStarts[Line] + 1 + From, Content - From, #10);
      if I >= 0 then
      begin
        Inc(From, I + 1);
        AddLine(FOrigStarts[Line] + From);
      end;
    until I < 0;
    { The line end, unless the #10 was added to a last line without one. }
    if FOrigStarts[Line + 1] - FOrigStarts[Line] > Content then
      AddLine(FOrigStarts[Line + 1]);
  end;
end;

{ The 0-based line, as people count lines, of the character OrigPos of the text. }
function TLexScanner.PersonLine(OrigPos: Integer): Integer;
var
  Lo, Hi, Mid: Integer;
begin
  if FPersonLineCount = 0 then
    IndexPersonLines;
  Lo := 0;
  Hi := FPersonLineCount - 1;
  while Lo < Hi do
  begin
    Mid := (Lo + Hi + 1) div 2;
    if FPersonLines[Mid] < OrigPos then
      Lo := Mid
    else
      Hi := Mid - 1;
  end;
  Result := Lo;
end;

function TLexScanner.GetTokenLine: Integer;
begin
  SyncLines;
  Result := PersonLine(OrigIndex(FTokenFrom, FTokenLine)) + 1;
end;

function TLexScanner.GetTokenCol: Integer;
var
  P, Line: Integer;
begin
  SyncLines;
  P := OrigIndex(FTokenFrom, FTokenLine);
  { PersonLine makes FPersonLines on the first call: it is called before the array is read. }
  Line := PersonLine(P);
  Result := P - FPersonLines[Line];
end;
{<tree}
 
{ A closing text as a definition writes it: 'text' in any letter case, "text" exactly,
  other characters as #code. }
function LxQuoted(Index: Integer): string;
var
  I: Integer;
  C: AnsiChar;
  Q: Char;
  Open: Boolean;
begin
  Result := '';
  if (Index < Low(CClose)) or (Index > High(CClose)) then
    Exit;
  if CClose[Index].Exact then
    Q := '"'
  else
    Q := '''';
  Open := False;
  for I := 1 to Length(CClose[Index].Text) do
  begin
    C := CClose[Index].Text[I];
    if (C >= ' ') and (C < #127) and (Char(C) <> Q) then
    begin
      if not Open then
        Result := Result + Q;
      Open := True;
      Result := Result + Char(C);
    end
    else
    begin
      if Open then
        Result := Result + Q;
      Open := False;
      Result := Result + '#' + IntToStr(Ord(C));
    end;
  end;
  if Open then
    Result := Result + Q;
end;
 
procedure TLexScanner.ShowTree(Lines: TStrings);
var
  Seen: array of Boolean;
  Stack: array of Integer;     { pairs: cell, depth }
  Top, Cell, Depth: Integer;
  Ch: string;
begin
  Seen := nil;
  Stack := nil;
  SetLength(Seen, Length(CLex));
  SetLength(Stack, 2 * Length(CLex) + 2);
  Top := 0;
  Stack[0] := 0;
  Stack[1] := 0;
  Lines.BeginUpdate;
  try
    while Top >= 0 do
    begin
      Cell := Stack[2 * Top];
      Depth := Stack[2 * Top + 1];
      Dec(Top);
      if Seen[Cell] then
      begin
        Lines.Add(StringOfChar(' ', 2 * Depth) + '-> ' + IntToStr(Cell));
        Continue;
      end;
      Seen[Cell] := True;
      if CLex[Cell].Op = Block then
        Ch := '..' + LxQuoted(Ord(CLex[Cell].Ch))
      else if CLex[Cell].Op >= SDSet then
        Ch := 'set ' + string(CLex[Cell].Ch)
      else if (CLex[Cell].Ch > ' ') and (CLex[Cell].Ch < #127) and (CLex[Cell].Ch <> '''') then
        Ch := '''' + string(CLex[Cell].Ch) + ''''
      else
        Ch := '#' + IntToStr(Ord(CLex[Cell].Ch));
      Lines.Add(Format('%s%d %s %s %s', [StringOfChar(' ', 2 * Depth), Cell, Ch,
        GetEnumName(TypeInfo(TCellOp), Ord(CLex[Cell].Op)), KeyName(CLex[Cell].K)]));
      { The alternative is shown after everything under the successor. }
      if (CLex[Cell].Nva > 0) and (CLex[Cell].Nva <= High(CLex)) then
      begin
        Inc(Top);
        Stack[2 * Top] := CLex[Cell].Nva;
        Stack[2 * Top + 1] := Depth;
      end;
      if (CLex[Cell].Nha > 0) and (CLex[Cell].Nha <= High(CLex)) then
      begin
        Inc(Top);
        Stack[2 * Top] := CLex[Cell].Nha;
        Stack[2 * Top + 1] := Depth + 1;
      end;
    end;
  finally
    Lines.EndUpdate;
  end;
end;
{>tree}
{<skip}
 
function TLexScanner.SkipTo(const Keys: TKeySet): TKey;
begin
  repeat
    Result := NextKey;
  until (Result in Keys) or FAtEnd;
end;
 
function TLexScanner.SkipOver(const Keys: TKeySet): TKey;
begin
  repeat
    Result := NextKey;
  until not (Result in Keys) or FAtEnd;
end;
{>skip}
{<copy}
 
function TLexScanner.SourcePos: Integer;
begin
  if FTokenTo < 1 then
    Result := 1
  else
    Result := OrigAfter(FTokenTo, LineOf(FTokenTo, FLine));
end;
 
function TLexScanner.CopySource(FromPos, ToPos: Integer): AnsiString;
begin
  Result := OrigSlice(FromPos, ToPos);
end;
 
function TLexScanner.LineText(Line: Integer): AnsiString;
var
  First, Last: Integer;
begin
  Result := '';
  if FPersonLineCount = 0 then
    IndexPersonLines;
  if (Line < 1) or (Line > FPersonLineCount) then
    Exit;
  First := FPersonLines[Line - 1] + 1;
  if Line < FPersonLineCount then
    Last := FPersonLines[Line]
  else
    Last := FOrigLen + 1;
  Result := OrigSlice(First, Last);
  { Leave out the line end: LF, CR or CR LF. }
  if (Result <> '') and (Result[Length(Result)] = #10) then
    SetLength(Result, Length(Result) - 1);
  if (Result <> '') and (Result[Length(Result)] = #13) then
    SetLength(Result, Length(Result) - 1);
end;
{>copy}
{<list}
 
procedure TLexScanner.ConvertToList(List: TLexList);
var
  Key: TKey;
  I, RunFrom, RunLine: Integer;
 
  { Adds the item of the characters FromPos .. ToPos of FBuf, from the text as loaded. }
  procedure AddItem(Key: TKey; FromPos, ToPos, Line: Integer);
  var
    A, B, PersonAt: Integer;
  begin
    if ToPos < FromPos then
      Exit;
    A := OrigIndex(FromPos, Line);
    B := OrigAfter(ToPos, LineOf(ToPos, Line));
    if B > FOrigLen + 1 then
      B := FOrigLen + 1;
    if B <= A then
      Exit;
    PersonAt := PersonLine(A);  { before FPersonLines is read, as in GetTokenCol }
    List.AddRec(Key, A, B - A, PersonAt + 1, A - FPersonLines[PersonAt]);
  end;

  { The runs before a token come in text order: each line is found from the one before,
    not from the token's line, so a run of blank lines costs its length once. }
  procedure AddRun(FromPos, ToPos: Integer);
  begin
    RunLine := LineOf(FromPos, RunLine);
    AddItem(kundef, FromPos, ToPos, RunLine);
  end;
 
begin
  List.Clear;
  { The items' texts are read from the scanner's buffer; see note [token list]. }
  { A mapped file is let go of with the next text: the list and the scanner share a copy. }
  if FMap <> nil then
    OwnText;
  List.FSrcBuf := FBuf;
  List.FSrcStarts := FStarts;
  List.FSrcOrigStarts := FOrigStarts;
  List.FSrcLineCount := FLineCount;
  List.FSrcLen := FOrigLen;
  List.FSrcEndsWithLF := FEndsWithLF;
  Restart;
  if FPersonLineCount = 0 then
    IndexPersonLines;
  { Other tokens may share the end-marker token's key; the list holds the whole text. }
  SetWholeText(True);
  try
    repeat
      Key := NextKey;
      { The characters passed over before the token: runs of blanks, runs of tabs,
        single line ends and runs of one other skipped character. }
      I := FSkipFrom;
      RunLine := LineOf(FSkipFrom, FLine);
      while I < FTokenFrom do
      begin
        RunFrom := I;
        if FText[I] = #10 then
        begin
          if not LxDropLineEnds then
            AddRun(I, I);
          Inc(I);
          Continue;
        end;
        while (I + 1 < FTokenFrom) and (FText[I + 1] = FText[RunFrom]) do
          Inc(I);
        if FText[RunFrom] = ' ' then
        begin
          if not LxDropBlanks then
            AddRun(RunFrom, I);
        end
        else if FText[RunFrom] = #9 then
        begin
          if not LxDropTabs then
            AddRun(RunFrom, I);
        end
        else
          AddRun(RunFrom, I);
        Inc(I);
      end;
      SyncLines;
      AddItem(Key, FTokenFrom, FTokenTo, FTokenLine);
    until FAtEnd;
  finally
    SetWholeText(False);
    List.Trim;
  end;
end;
 
{ note [token list]
  A list of a whole source holds millions of items, so an item is a record of 20 bytes in
  one array: its key, line and column, and where its text is. The text of an item that
  ConvertToList made is not copied: the list shares the scanner's buffer (which takes a
  mapped file's text into memory of its own first) and its line tables (which a later load
  of the scanner replaces, not changes) and takes the text from them when asked
  (LxOrigSlice). A text given by Add or by assigning Text goes to the list's own texts.
  Items[I] hands out a view of the record, a TLexItem. }

{ TLexItem }

function TLexItem.GetKey: TKey;
begin
  Result := FList.FRecs[FList.Check(FIndex)].Key;
end;

procedure TLexItem.SetKey(Value: TKey);
begin
  FList.FRecs[FList.Check(FIndex)].Key := Value;
end;

function TLexItem.GetText: AnsiString;
begin
  Result := FList.ItemText(FList.Check(FIndex));
end;

procedure TLexItem.SetText(const Value: AnsiString);
var
  I: Integer;
begin
  I := FList.Check(FIndex);
  FList.FRecs[I].At := FList.KeepText(Value);
  FList.FRecs[I].Len := Length(Value);
end;

function TLexItem.GetLine: Integer;
begin
  Result := FList.FRecs[FList.Check(FIndex)].Line;
end;

procedure TLexItem.SetLine(Value: Integer);
begin
  FList.FRecs[FList.Check(FIndex)].Line := Value;
end;

function TLexItem.GetCol: Integer;
begin
  Result := FList.FRecs[FList.Check(FIndex)].Col;
end;

procedure TLexItem.SetCol(Value: Integer);
begin
  FList.FRecs[FList.Check(FIndex)].Col := Value;
end;

{ TLexList }
 
constructor TLexList.Create;
begin
  inherited Create;
end;
 
destructor TLexList.Destroy;
begin
  Clear;
  inherited Destroy;
end;
 
function TLexList.GetCount: Integer;
begin
  Result := FCount;
end;

function TLexList.Check(Index: Integer): Integer;
begin
  if (Index < 0) or (Index >= FCount) then
    LxIndexError(Index);
  Result := Index;
end;
 
function TLexList.GetItem(Index: Integer): TLexItem;
begin
  Result.FList := Self;
  Result.FIndex := Check(Index);
end;

function TLexList.ItemText(Index: Integer): AnsiString;
begin
  if FRecs[Index].At > 0 then
    Result := LxOrigSlice(PAnsiChar(FSrcBuf) - 1, FSrcStarts, FSrcOrigStarts, FSrcLineCount,
      FSrcLen, FRecs[Index].At, FRecs[Index].At + FRecs[Index].Len, FSrcEndsWithLF)
  else
    Result := Copy(FOwn, 1 - FRecs[Index].At, FRecs[Index].Len);
end;

{ Appends Text to the list's own texts; the At of an item with that text. }
function TLexList.KeepText(const Text: AnsiString): Integer;
begin
  if FOwnLen + Length(Text) > Length(FOwn) then
    SetLength(FOwn, 2 * (FOwnLen + Length(Text)) + 64);
  if Text <> '' then
    Move(Text[1], FOwn[FOwnLen + 1], Length(Text));
  Result := -FOwnLen;
  Inc(FOwnLen, Length(Text));
end;

procedure TLexList.AddRec(Key: TKey; At, Len, Line, Col: Integer);
begin
  if FCount = Length(FRecs) then
    SetLength(FRecs, FCount + FCount div 2 + 16);
  FRecs[FCount].At := At;
  FRecs[FCount].Len := Len;
  FRecs[FCount].Line := Line;
  FRecs[FCount].Col := Col;
  FRecs[FCount].Key := Key;
  Inc(FCount);
end;

{ Gives back the room that growing left unused. }
procedure TLexList.Trim;
begin
  SetLength(FRecs, FCount);
  SetLength(FOwn, FOwnLen);
end;
 
function TLexList.Add(Key: TKey; const Text: AnsiString; Line, Col: Integer): TLexItem;
begin
  AddRec(Key, KeepText(Text), Length(Text), Line, Col);
  Result := GetItem(FCount - 1);
end;
 
procedure TLexList.Delete(Index: Integer);
begin
  Check(Index);
  if Index < FCount - 1 then
    Move(FRecs[Index + 1], FRecs[Index], (FCount - Index - 1) * SizeOf(TLxItemRec));
  Dec(FCount);
end;
 
procedure TLexList.Clear;
begin
  FRecs := nil;
  FCount := 0;
  FOwn := '';
  FOwnLen := 0;
  FSrcBuf := '';
  FSrcStarts := nil;
  FSrcOrigStarts := nil;
  FSrcLineCount := 0;
  FSrcLen := 0;
  FSrcEndsWithLF := False;
end;
 
{ The texts of the items First to Last joined. }
function TLexList.Joined(First, Last: Integer): AnsiString;
var
  I, Len, N: Integer;
  Text: AnsiString;
begin
  Result := '';
  if First < 0 then
    First := 0;
  if Last >= FCount then
    Last := FCount - 1;
  Len := 0;
  for I := First to Last do
    Inc(Len, FRecs[I].Len);
  SetLength(Result, Len);
  N := 1;
  for I := First to Last do
    if FRecs[I].Len > 0 then
    begin
      Text := ItemText(I);
      Move(Text[1], Result[N], Length(Text));
      Inc(N, Length(Text));
    end;
end;

function TLexList.JoinedText: AnsiString;
begin
  Result := Joined(0, FCount - 1);
end;
{<clean}
 
procedure TLexList.RemoveKeys(const Keys: TKeySet);
var
  I, J: Integer;
begin
  J := 0;
  for I := 0 to FCount - 1 do
    if not (FRecs[I].Key in Keys) then
    begin
      FRecs[J] := FRecs[I];
      Inc(J);
    end;
  FCount := J;
end;
 
procedure TLexList.RemoveUndefined;
begin
  RemoveKeys([kundef]);
end;
{>clean}
{<lfunc}
 
function TLexList.IndexOfKey(Key: TKey; From: Integer): Integer;
var
  I: Integer;
begin
  if From < 0 then
    From := 0;
  for I := From to FCount - 1 do
    if FRecs[I].Key = Key then
    begin
      Result := I;
      Exit;
    end;
  Result := -1;
end;
 
function TLexList.IndexOfText(const Text: AnsiString; From: Integer): Integer;
var
  I: Integer;
begin
  if From < 0 then
    From := 0;
  for I := From to FCount - 1 do
    if (FRecs[I].Len = Length(Text)) and (ItemText(I) = Text) then
    begin
      Result := I;
      Exit;
    end;
  Result := -1;
end;
 
function TLexList.NextIndex(Index: Integer; const Skip: TKeySet): Integer;
begin
  Result := Index + 1;
  if Result < 0 then
    Result := 0;
  while (Result < FCount) and (FRecs[Result].Key in Skip) do
    Inc(Result);
  if Result >= FCount then
    Result := -1;
end;
 
function TLexList.PrevIndex(Index: Integer; const Skip: TKeySet): Integer;
begin
  Result := Index - 1;
  if Result >= FCount then
    Result := FCount - 1;
  while (Result >= 0) and (FRecs[Result].Key in Skip) do
    Dec(Result);
end;
{>lfunc}
{<save}
 
{ note [list file]
  A saved list holds one item per line: key name, line, column and the escaped text,
  separated by tabs. The escapes keep every line of the file one item: \ is written \\, tab,
  line feed and carriage return \t, \n and \r, and every other byte below 32 or from 127 up
  \xHH. Escaping and unescaping size their result first and fill it in one pass, and the
  fields of a line are found by index, so that saving and loading take time in proportion
  to the text, however long one token is. }
 
function LxEscape(const S: AnsiString): AnsiString;
const
  Hex: array [0..15] of AnsiChar = '0123456789ABCDEF';
var
  I, N: Integer;
  C: AnsiChar;
begin
  N := 0;
  for I := 1 to Length(S) do
    case S[I] of
      '\', #9, #10, #13: Inc(N, 2);
      #0..#8, #11, #12, #14..#31, #127..#255: Inc(N, 4);
    else
      Inc(N);
    end;
  Result := '';
  SetLength(Result, N);
  N := 0;
  for I := 1 to Length(S) do
  begin
    C := S[I];
    case C of
      '\', #9, #10, #13:
        begin
          Result[N + 1] := '\';
          case C of
            #9: Result[N + 2] := 't';
            #10: Result[N + 2] := 'n';
            #13: Result[N + 2] := 'r';
          else
            Result[N + 2] := '\';
          end;
          Inc(N, 2);
        end;
      #0..#8, #11, #12, #14..#31, #127..#255:
        begin
          Result[N + 1] := '\';
          Result[N + 2] := 'x';
          Result[N + 3] := Hex[Ord(C) shr 4];
          Result[N + 4] := Hex[Ord(C) and 15];
          Inc(N, 4);
        end;
    else
      Result[N + 1] := C;
      Inc(N);
    end;
  end;
end;
 
{ The text of the characters From .. Length(S) of S, unescaped; False when an escape is
  malformed. }
function LxUnescape(const S: AnsiString; From: Integer; out Text: AnsiString): Boolean;
var
  I, N, High4, Low4: Integer;
  C: AnsiChar;
 
  { The value of a hexadecimal digit; -1 for any other character. }
  function HexValue(D: AnsiChar): Integer;
  begin
    case D of
      '0'..'9': Result := Ord(D) - Ord('0');
      'A'..'F': Result := Ord(D) - Ord('A') + 10;
      'a'..'f': Result := Ord(D) - Ord('a') + 10;
    else
      Result := -1;
    end;
  end;
 
begin
  Result := False;
  Text := '';
  SetLength(Text, Length(S) - From + 1);
  N := 0;
  I := From;
  while I <= Length(S) do
  begin
    C := S[I];
    if C = '\' then
    begin
      if I = Length(S) then
        Exit;
      Inc(I);
      case S[I] of
        't': C := #9;
        'n': C := #10;
        'r': C := #13;
        '\': C := '\';
        'x':
          begin
            if I + 2 > Length(S) then
              Exit;
            High4 := HexValue(S[I + 1]);
            Low4 := HexValue(S[I + 2]);
            if (High4 < 0) or (Low4 < 0) then
              Exit;
            C := AnsiChar(High4 * 16 + Low4);
            Inc(I, 2);
          end;
      else
        Exit;
      end;
    end;
    Inc(N);
    Text[N] := C;
    Inc(I);
  end;
  SetLength(Text, N);
  Result := True;
end;
 
procedure TLexList.SaveToFile(const FileName: string);
var
  Lines: TStringList;
  I: Integer;
begin
  Lines := TStringList.Create;
  try
    for I := 0 to FCount - 1 do
      Lines.Add(KeyName(FRecs[I].Key) + #9 + IntToStr(FRecs[I].Line) + #9 +
        IntToStr(FRecs[I].Col) + #9 + string(LxEscape(ItemText(I))));
    Lines.SaveToFile(FileName);
  finally
    Lines.Free;
  end;
end;
 
procedure TLexList.LoadFromFile(const FileName: string);
var
  Lines: TStringList;
  I, J, P, Q, Key, LineNo, ColNo: Integer;
  Fields: array [0..2] of string;
  Line: string;
  Text: AnsiString;
begin
  Lines := TStringList.Create;
  try
    Lines.LoadFromFile(FileName);
    Clear;
    for I := 0 to Lines.Count - 1 do
    begin
      Line := Lines[I];
      if Line = '' then
        Continue;
      P := 1;
      for J := 0 to 2 do
      begin
        Q := P;
        while (Q <= Length(Line)) and (Line[Q] <> #9) do
          Inc(Q);
        if Q > Length(Line) then
          raise ELexError.CreateFmt('%s(%d): not a list item', [FileName, I + 1]);
        Fields[J] := Copy(Line, P, Q - P);
        P := Q + 1;
      end;
      Key := GetEnumValue(TypeInfo(TKey), Fields[0]);
      LineNo := StrToIntDef(Fields[1], -1);
      ColNo := StrToIntDef(Fields[2], -1);
      if (Key < Ord(Low(TKey))) or (Key > Ord(High(TKey))) or (LineNo < 0) or (ColNo < 0) or
        not LxUnescape(AnsiString(Line), P, Text) then
        raise ELexError.CreateFmt('%s(%d): not a list item', [FileName, I + 1]);
      Add(TKey(Key), Text, LineNo, ColNo);
    end;
    Trim;
  finally
    Lines.Free;
  end;
end;
{>save}
{<lgroup}
 
function TLexList.MatchingIndex(Index: Integer; OpenKey, CloseKey: TKey): Integer;
var
  Depth, Step: Integer;
  Key: TKey;
begin
  Result := -1;
  if (Index < 0) or (Index >= FCount) or (OpenKey = CloseKey) then
    Exit;
  Key := FRecs[Index].Key;
  if Key = OpenKey then
    Step := 1
  else if Key = CloseKey then
    Step := -1
  else
    Exit;
  Depth := 0;
  while (Index >= 0) and (Index < FCount) do
  begin
    Key := FRecs[Index].Key;
    if Key = OpenKey then
      Inc(Depth, Step)
    else if Key = CloseKey then
      Dec(Depth, Step);
    if Depth = 0 then
    begin
      Result := Index;
      Exit;
    end;
    Inc(Index, Step);
  end;
end;
 
function TLexList.GroupText(First, Last: Integer): AnsiString;
begin
  Result := Joined(First, Last);
end;
{>lgroup}
{>list}
{<ccomp}
 
{ {%compname} }
 
constructor {%compname}.Create(AOwner: TComponent);
begin
  inherited Create(AOwner);
  FScanner := TLexScanner.Create;
  FLines := TStringList.Create;
  TStringList(FLines).OnChange := LinesChanged;
  FStale := True;
end;
 
destructor {%compname}.Destroy;
begin
  FLines.Free;
  FScanner.Free;
  inherited Destroy;
end;
 
procedure {%compname}.SetLines(Value: TStrings);
begin
  FLines.Assign(Value);
end;
 
procedure {%compname}.SetFileName(const Value: string);
begin
  FFileName := Value;
  FStale := True;
end;
 
procedure {%compname}.LinesChanged(Sender: TObject);
begin
  if Sender = FLines then
    FStale := True;
end;
 
procedure {%compname}.SetSkipKeys(const Value: string);
const
  Separators = [' ', ',', ';', #9, #10, #13];
var
  Keys: TKeySet;
  I, From, Code: Integer;
  Name: string;
begin
  Keys := [];
  I := 1;
  while I <= Length(Value) do
  begin
    while (I <= Length(Value)) and (Value[I] in Separators) do
      Inc(I);
    From := I;
    while (I <= Length(Value)) and not (Value[I] in Separators) do
      Inc(I);
    Name := Copy(Value, From, I - From);
    if Name = '' then
      Continue;
    Code := GetEnumValue(TypeInfo(TKey), Name);
    if Code < 0 then
      raise ELexError.Create('SkipKeys: there is no key ' + Name);
    Include(Keys, TKey(Code));
  end;
  FSkipKeys := Value;
  FSkipSet := Keys;
end;
 
procedure {%compname}.LoadSource(const FileName: string);
begin
  FScanner.LoadSource(FileName);
  FStale := False;
end;
 
procedure {%compname}.LoadText(const Text: AnsiString);
begin
  FScanner.LoadText(Text);
  FStale := False;
end;
 
procedure {%compname}.Restart;
begin
  if FFileName <> '' then
    LoadSource(FFileName)
  else
    LoadText(FLines.Text);
end;
 
function {%compname}.NextKey: TKey;
begin
  if FStale then
    Restart;
  repeat
    Result := FScanner.NextKey;
  until not (Result in FSkipSet) or FScanner.AtEnd;
  if Assigned(FOnToken) then
    FOnToken(Self, Result, FScanner.KeyText, FScanner.TokenLine, FScanner.TokenCol);
end;
 
function {%compname}.Scan: Boolean;
var
  Key: TKey;
  Stop: Boolean;
begin
  Stop := False;
  try
    Restart;
    while not Stop and not FScanner.AtEnd do
    begin
      Key := NextKey;
      { The end of a text without an end-marker key reads as an empty kundef token. }
      if (Key = kundef) and (FScanner.KeyText <> '') and Assigned(FOnError) then
        FOnError(Self, 'No key matches ' + QuotedStr(FScanner.KeyText), FScanner.TokenLine,
          FScanner.TokenCol, Stop);
    end;
  except
    on E: Exception do
    begin
      if not Assigned(FOnError) then
        raise;
      FOnError(Self, E.Message, 0, 0, Stop);
      Stop := True;
    end;
  end;
  Result := not Stop;
end;
 
function {%compname}.GetKeyText: AnsiString;
begin
  Result := FScanner.KeyText;
end;
 
function {%compname}.TokenStart: PAnsiChar;
begin
  Result := FScanner.TokenStart;
end;
 
function {%compname}.TokenLength: Integer;
begin
  Result := FScanner.TokenLength;
end;
 
function {%compname}.GetTokenLine: Integer;
begin
  Result := FScanner.TokenLine;
end;
 
function {%compname}.GetTokenCol: Integer;
begin
  Result := FScanner.TokenCol;
end;
 
function {%compname}.GetAtEnd: Boolean;
begin
  Result := FScanner.AtEnd;
end;
{<tree}
 
procedure {%compname}.ShowTree(Lines: TStrings);
begin
  FScanner.ShowTree(Lines);
end;
{>tree}
{<skip}
 
function {%compname}.SkipTo(const Keys: TKeySet): TKey;
begin
  repeat
    Result := NextKey;
  until (Result in Keys) or FScanner.AtEnd;
end;
 
function {%compname}.SkipOver(const Keys: TKeySet): TKey;
begin
  repeat
    Result := NextKey;
  until not (Result in Keys) or FScanner.AtEnd;
end;
{>skip}
{<copy}
 
function {%compname}.SourcePos: Integer;
begin
  Result := FScanner.SourcePos;
end;
 
function {%compname}.CopySource(FromPos, ToPos: Integer): AnsiString;
begin
  Result := FScanner.CopySource(FromPos, ToPos);
end;
 
function {%compname}.LineText(Line: Integer): AnsiString;
begin
  Result := FScanner.LineText(Line);
end;
{>copy}
{<list}
 
procedure {%compname}.ConvertToList(List: TLexList);
begin
  FScanner.ConvertToList(List);
end;
{<clean}
 
procedure {%compname}.RemoveKeys(List: TLexList; const Keys: TKeySet);
begin
  List.RemoveKeys(Keys);
end;
 
procedure {%compname}.RemoveUndefined(List: TLexList);
begin
  List.RemoveUndefined;
end;
{>clean}
{<lfunc}
 
function {%compname}.IndexOfKey(List: TLexList; Key: TKey; From: Integer): Integer;
begin
  Result := List.IndexOfKey(Key, From);
end;
 
function {%compname}.IndexOfText(List: TLexList; const Text: AnsiString;
  From: Integer): Integer;
begin
  Result := List.IndexOfText(Text, From);
end;
 
function {%compname}.NextIndex(List: TLexList; Index: Integer; const Skip: TKeySet): Integer;
begin
  Result := List.NextIndex(Index, Skip);
end;
 
function {%compname}.PrevIndex(List: TLexList; Index: Integer; const Skip: TKeySet): Integer;
begin
  Result := List.PrevIndex(Index, Skip);
end;
{>lfunc}
{<save}
 
procedure {%compname}.SaveList(List: TLexList; const FileName: string);
begin
  List.SaveToFile(FileName);
end;
 
procedure {%compname}.LoadList(List: TLexList; const FileName: string);
begin
  List.LoadFromFile(FileName);
end;
{>save}
{<lgroup}
 
function {%compname}.MatchingIndex(List: TLexList; Index: Integer;
  OpenKey, CloseKey: TKey): Integer;
begin
  Result := List.MatchingIndex(Index, OpenKey, CloseKey);
end;
 
function {%compname}.GroupText(List: TLexList; First, Last: Integer): AnsiString;
begin
  Result := List.GroupText(First, Last);
end;
{>lgroup}
{>list}
{<icon}
 
{ The palette icon, 24, 36 and 48 pixels square, as the Lazarus IDE looks it up. }
{$R {%unitname}_icon.res}
{>icon}
 
procedure Register;
begin
  RegisterComponents({%page}, [{%compname}]);
end;
{>ccomp}
{<cunit}
 
var
  LxDefault: TLexScanner = nil;
 
function DefaultScanner: TLexScanner;
begin
  if LxDefault = nil then
    LxDefault := TLexScanner.Create;
  Result := LxDefault;
end;
 
procedure LoadSource(const FileName: string);
begin
  DefaultScanner.LoadSource(FileName);
end;
 
procedure LoadText(const Text: AnsiString);
begin
  DefaultScanner.LoadText(Text);
end;
 
function NextKey: TKey;
begin
  Result := DefaultScanner.NextKey;
end;
 
function KeyText: AnsiString;
begin
  Result := DefaultScanner.KeyText;
end;
 
function TokenStart: PAnsiChar;
begin
  Result := DefaultScanner.TokenStart;
end;
 
function TokenLength: Integer;
begin
  Result := DefaultScanner.TokenLength;
end;
 
function TokenLine: Integer;
begin
  Result := DefaultScanner.TokenLine;
end;
 
function TokenCol: Integer;
begin
  Result := DefaultScanner.TokenCol;
end;
 
function AtEnd: Boolean;
begin
  Result := DefaultScanner.AtEnd;
end;
{<tree}
 
procedure ShowTree(Lines: TStrings);
begin
  DefaultScanner.ShowTree(Lines);
end;
{>tree}
{<skip}
 
function SkipTo(const Keys: TKeySet): TKey;
begin
  Result := DefaultScanner.SkipTo(Keys);
end;
 
function SkipOver(const Keys: TKeySet): TKey;
begin
  Result := DefaultScanner.SkipOver(Keys);
end;
{>skip}
{<copy}
 
function SourcePos: Integer;
begin
  Result := DefaultScanner.SourcePos;
end;
 
function CopySource(FromPos, ToPos: Integer): AnsiString;
begin
  Result := DefaultScanner.CopySource(FromPos, ToPos);
end;
 
function LineText(Line: Integer): AnsiString;
begin
  Result := DefaultScanner.LineText(Line);
end;
{>copy}
{<list}
 
procedure ConvertToList(List: TLexList);
begin
  DefaultScanner.ConvertToList(List);
end;
{<clean}
 
procedure RemoveKeys(List: TLexList; const Keys: TKeySet);
begin
  List.RemoveKeys(Keys);
end;
 
procedure RemoveUndefined(List: TLexList);
begin
  List.RemoveUndefined;
end;
{>clean}
{<lfunc}
 
function IndexOfKey(List: TLexList; Key: TKey; From: Integer): Integer;
begin
  Result := List.IndexOfKey(Key, From);
end;
 
function IndexOfText(List: TLexList; const Text: AnsiString; From: Integer): Integer;
begin
  Result := List.IndexOfText(Text, From);
end;
 
function NextIndex(List: TLexList; Index: Integer; const Skip: TKeySet): Integer;
begin
  Result := List.NextIndex(Index, Skip);
end;
 
function PrevIndex(List: TLexList; Index: Integer; const Skip: TKeySet): Integer;
begin
  Result := List.PrevIndex(Index, Skip);
end;
{>lfunc}
{<save}
 
procedure SaveList(List: TLexList; const FileName: string);
begin
  List.SaveToFile(FileName);
end;
 
procedure LoadList(List: TLexList; const FileName: string);
begin
  List.LoadFromFile(FileName);
end;
{>save}
{<lgroup}
 
function MatchingIndex(List: TLexList; Index: Integer; OpenKey, CloseKey: TKey): Integer;
begin
  Result := List.MatchingIndex(Index, OpenKey, CloseKey);
end;
 
function GroupText(List: TLexList; First, Last: Integer): AnsiString;
begin
  Result := List.GroupText(First, Last);
end;
{>lgroup}
{>list}
 
initialization
 
finalization
  FreeAndNil(LxDefault);
{>cunit}

end.
