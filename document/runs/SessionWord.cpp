/*
 * Turns each signal of a play session into one SessionWord and hands it to the caller's callback.
 * An arrival is judged against the start's maps, release and time and compared with its
 * prediction, which gives Agrees or Disagrees, two sentences and the verdict. Frozen, undecided
 * and timed-out sessions give NoWord with fixed sentences and no verdict. An ending gives Ended
 * with its reason. The connections last as long as both context and the session.
 */
#include "SessionWord.h"

#include "PlaySession.h"

namespace doc {

void hearWords(PlaySession &session, QObject *context, const GameStart &start,
               const std::function<void(const SessionWord &)> &said)
{
    // start is captured by reference, so it must outlive these connections. Each arrival is judged
    // with whatever maps, release and prediction start holds when the arrival comes. said is
    // copied into each lambda.
    QObject::connect(&session, &PlaySession::arrived, context, [&start, said](const play::Arrival &arrival) {
        const GameVerdict verdict = judgeArrival(arrival, start.maps.get(), *start.release, start.time);
        said({agrees(verdict, start.prediction) ? SessionWord::Kind::Agrees : SessionWord::Kind::Disagrees,
              checkSentence(verdict, start.prediction), arrivalSentence(verdict, start.prediction), verdict});
    });
    QObject::connect(&session, &PlaySession::frozen, context, [said] {
        said({SessionWord::Kind::NoWord, frozenSentence(), frozenSentence(), {}});
    });
    QObject::connect(&session, &PlaySession::undecided, context, [said] {
        said({SessionWord::Kind::NoWord, undecidedSentence(), undecidedSentence(), {}});
    });
    QObject::connect(&session, &PlaySession::timedOut, context, [said] {
        // Only the Play window's text says that the game is still shown as it runs, because that
        // window keeps the game going after the intro runs out.
        said({SessionWord::Kind::NoWord, notReachedSentence(), notReachedSentence(true), {}});
    });
    QObject::connect(&session, &PlaySession::ended, context,
                     [said](PlaySession::Ending ending, const QString &reason) {
                         const QString sentence = endingSentence(ending, reason);
                         said({SessionWord::Kind::Ended, sentence, sentence, {}});
                     });
}

} // namespace doc
