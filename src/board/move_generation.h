#pragma once

#include <cstdint>

#include "board/move_list.h"
#include "board/position.h"

// Strictly legal move generation in one fixed order (the search sorts stably, so the
// order decides among equal scores). Every generator only appends to the list. A
// candidate whose from square is in pinned is appended only when it does not leave the
// mover's king attacked; king moves, en passant captures and every move while in check
// are always tested.

// Every legal move of the side to move. Not in check: pawn pushes, double pushes,
// castling, knight, bishop, queen, rook and king non-captures, pawn captures (a-file side
// first), en passant, promotions, then knight, bishop, king, rook and queen captures.
void LegalMoves(const Position& position, MoveList& list);

// Pawn captures, en passant captures, promotions (quiet ones included) and piece captures.
void QuiescenceMoves(const Position& position, MoveList& list);
void AddQuiescenceMoves(const Position& position, MoveList& list, std::uint64_t pinned);

void GenerateLegalMoves(const Position& position, MoveList& list, std::uint64_t pinned);
void CaptureThreat(const Position& position, MoveList& list, std::uint64_t checkers);
void BlockThreat(const Position& position, MoveList& list, std::uint64_t checkers);
void CastleMoves(const Position& position, MoveList& list);

void PawnPushes(const Position& position, MoveList& list, std::uint64_t pinned);
void PawnDoublePushes(const Position& position, MoveList& list, std::uint64_t pinned);
void PawnCaptures(const Position& position, MoveList& list, std::uint64_t pinned);
void PawnPromotions(const Position& position, MoveList& list, std::uint64_t pinned);
void PawnEnPassant(const Position& position, MoveList& list);
void KingEvasions(const Position& position, MoveList& list);
void KingCapturesEvade(const Position& position, MoveList& list);

// Non-captures or captures of the piece on square, with targets from table (empty-board
// sets); sliding drops targets with a piece in between.
void GenerateQuietMoves(const Position& position, MoveList& list, unsigned square, const std::uint64_t* table,
                        bool sliding, std::uint64_t pinned);
void GenerateCaptureMoves(const Position& position, MoveList& list, unsigned square, const std::uint64_t* table,
                          bool sliding, std::uint64_t pinned);
