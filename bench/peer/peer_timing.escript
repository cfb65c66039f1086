#!/usr/bin/env escript
%% -*- erlang -*-
%%! -noshell
%%
%% Decoding and encoding time of the Erlang/OTP megaco text and binary codecs
%% over a set of message files, for bench/peer-compare. The codecs are used as
%% a black box through their documented encoder modules
%% (megaco_pretty_text_encoder, megaco_compact_text_encoder,
%% megaco_ber_encoder) and the flex scanner (megaco_flex_scanner).
%%
%%   peer_timing.escript SECONDS FILE...
%%   peer_timing.escript ber SECONDS FILE...
%%
%% Every file must decode. Prints one line per configuration:
%%   decode CODEC SCANNER VERSION MESSAGES MEAN-BYTES NS-PER-MESSAGE
%%   encode CODEC - - MESSAGES MEAN-BYTES NS-PER-MESSAGE
%% CODEC is pretty or compact, SCANNER plain or flex, VERSION 1 or dynamic;
%% MEAN-BYTES is the mean size of the text decoded, or of the text encoded.
%% A configuration whose decode differs from the plain scanner's, or fails,
%% prints "unusable" instead of the figures. Each figure is the best of 15
%% rounds, each round repeating the whole set until it has run for SECONDS / 15:
%% the best round is the one least disturbed by the rest of the machine.
%%
%% With "ber" the files hold the binary encoding (version 1), and the lines
%% are:
%%   decode ber CONFIG 1 MESSAGES MEAN-BYTES NS-PER-MESSAGE
%%   encode ber CONFIG - MESSAGES MEAN-BYTES NS-PER-MESSAGE
%% CONFIG native is the encoding configuration [native]: the ASN.1 layer
%% alone, termination identifiers and names kept as their octets. CONFIG
%% application is the configuration [], with which the codec translates the
%% message into its internal form (termination identifiers, package and item
%% names) as an application receives it. That translation reads termination
%% identifiers of three octets, the layout of its default configuration; the
%% files hold identifiers of four, so the application figures are taken over
%% the same messages with each identifier cut to its last three octets
%% and a wildcard over its lowest level (prepared once, before the timing,
%% through the native configuration).
%% The encode figures encode the term each configuration decoded.

-mode(compile).
-define(ROUNDS, 15).

main(["ber", Seconds | Files]) when Files =/= [] ->
    ok = application:load(megaco),
    RoundNs = round(number(Seconds) * 1.0e9 / ?ROUNDS),
    Octets = [begin {ok, B} = file:read_file(F), B end || F <- Files],
    Native = [ber_decode([native], B) || B <- Octets],
    [begin io:format(standard_error, "~s does not decode~n", [F]), halt(1) end
     || {F, error} <- lists:zip(Files, Native)],
    Application = [begin {ok, B} = megaco_ber_encoder:encode_message([native], 1, three_octet_ids(M)), B end
                   || M <- Native],
    Mean = fun(Bins) -> lists:sum([byte_size(B) || B <- Bins]) / length(Bins) end,
    lists:foreach(
      fun({Name, Config, Input}) ->
              Terms = [ber_decode(Config, B) || B <- Input],
              Label = io_lib:format("ber ~s", [Name]),
              case lists:member(error, Terms) of
                  false ->
                      DecodeNs = best(RoundNs, fun() -> [ber_decode(Config, B) || B <- Input] end, length(Input)),
                      io:format("decode ~s 1 ~w ~.1f ~.1f~n", [Label, length(Input), Mean(Input), DecodeNs]),
                      Encoded = [begin {ok, B} = megaco_ber_encoder:encode_message(Config, 1, M), B end || M <- Terms],
                      EncodeNs = best(RoundNs, fun() ->
                              [megaco_ber_encoder:encode_message(Config, 1, M) || M <- Terms]
                          end, length(Terms)),
                      io:format("encode ~s - ~w ~.1f ~.1f~n", [Label, length(Terms), Mean(Encoded), EncodeNs]);
                  true ->
                      io:format("decode ~s 1 unusable~n", [Label])
              end
      end, [{"application", [], Application}, {"native", [native], Octets}]);

main([Seconds | Files]) when Files =/= [] ->
    ok = application:load(megaco),
    RoundNs = round(number(Seconds) * 1.0e9 / ?ROUNDS),
    Texts = [begin {ok, B} = file:read_file(F), B end || F <- Files],
    Flex = case catch megaco_flex_scanner:start() of
               {ok, Port} -> [{flex, Port}];
               _ -> unavailable
           end,
    Codecs = [{"pretty", megaco_pretty_text_encoder}, {"compact", megaco_compact_text_encoder}],
    %% The reference term of each message: the plain pretty decoder's.
    Reference = [decode(megaco_pretty_text_encoder, [], dynamic, T) || T <- Texts],
    [begin io:format(standard_error, "~s does not decode~n", [F]), halt(1) end
     || {F, error} <- lists:zip(Files, Reference)],
    Mean = fun(Bins) -> lists:sum([byte_size(B) || B <- Bins]) / length(Bins) end,
    lists:foreach(
      fun({Name, Module}) ->
              lists:foreach(
                fun({Scanner, Config}) ->
                        lists:foreach(
                          fun(Version) ->
                                  Decodes = [decode(Module, Config, Version, T) || T <- Texts],
                                  Label = io_lib:format("decode ~s ~s ~w", [Name, Scanner, Version]),
                                  case Config =/= unavailable andalso Decodes =:= Reference of
                                      true ->
                                          Ns = best(RoundNs, fun() ->
                                                  [decode(Module, Config, Version, T) || T <- Texts]
                                              end, length(Texts)),
                                          io:format("~s ~w ~.1f ~.1f~n", [Label, length(Texts), Mean(Texts), Ns]);
                                      false ->
                                          io:format("~s unusable~n", [Label])
                                  end
                          end, [1, dynamic])
                end, [{"plain", []}, {"flex", Flex}])
      end, Codecs),
    lists:foreach(
      fun({Name, Module}) ->
              Encoded = [begin {ok, B} = Module:encode_message([], 1, M), B end || M <- Reference],
              Ns = best(RoundNs, fun() ->
                      [Module:encode_message([], 1, M) || M <- Reference]
                  end, length(Reference)),
              io:format("encode ~s - - ~w ~.1f ~.1f~n", [Name, length(Reference), Mean(Encoded), Ns])
      end, Codecs);
main(_) ->
    io:format(standard_error, "usage: peer_timing.escript SECONDS FILE...~n", []),
    halt(2).

number(Text) ->
    case string:to_float(Text) of
        {F, ""} -> F;
        _ -> list_to_integer(Text)
    end.

ber_decode(Config, Octets) ->
    case catch megaco_ber_encoder:decode_message(Config, 1, Octets) of
        {ok, Message} -> Message;
        _ -> error
    end.

%% The term with every termination identifier of four octets cut to its last
%% three; a wildcard becomes one over the lowest level and the levels below
%% it (ALL or CHOOSE as it was), the form the default layout translates.
three_octet_ids({'TerminationID', Wildcards, [_ | Id]}) when length(Id) =:= 3 ->
    {'TerminationID', [[(W band 16#80) bor 16#47] || [W] <- Wildcards], Id};
three_octet_ids(T) when is_tuple(T) -> list_to_tuple(three_octet_ids(tuple_to_list(T)));
three_octet_ids(L) when is_list(L) -> [three_octet_ids(X) || X <- L];
three_octet_ids(X) -> X.

decode(Module, Config, Version, Text) ->
    case catch Module:decode_message(Config, Version, Text) of
        {ok, Message} -> Message;
        _ -> error
    end.

%% Best, over the rounds, of the mean time of one message.
best(RoundNs, Batch, PerBatch) ->
    lists:min([round_ns(RoundNs, Batch, PerBatch) || _ <- lists:seq(1, ?ROUNDS)]).

round_ns(RoundNs, Batch, PerBatch) ->
    erlang:garbage_collect(),
    Start = erlang:monotonic_time(nanosecond),
    round_ns(RoundNs, Batch, PerBatch, Start, 0).

round_ns(RoundNs, Batch, PerBatch, Start, Calls) ->
    Batch(),
    Now = erlang:monotonic_time(nanosecond),
    case Now - Start >= RoundNs of
        true -> (Now - Start) / (Calls + PerBatch);
        false -> round_ns(RoundNs, Batch, PerBatch, Start, Calls + PerBatch)
    end.
