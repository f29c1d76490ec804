/* Token classes shared by the flex and re2c scanners of the benchmark. The benchmark counts
   tokens; the classes only keep the scanners honest (keywords are told from names). */
#ifndef PEER_TOKENS_H
#define PEER_TOKENS_H
#include <stdio.h>
#include <stdlib.h>
enum { TokEnd, TokWord, TokIdent, TokNumber, TokString, TokComment, TokOp, TokOther };
#endif
