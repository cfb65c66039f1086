#!/usr/bin/env escript
%% -*- erlang -*-
%%! -noshell
%%
%% Decodes messages of both encodings with the Erlang/OTP megaco codecs,
%% driven as black boxes through their documented interfaces only
%% (megaco_pretty_text_encoder and megaco_ber_encoder, decode_message/3 of
%% version 1; the binary one with the configuration [native]), and prints
%% each message so that a text message and a binary message of the same
%% meaning print the same lines.
%%
%%   peer_conversion.escript info
%%       "megaco VSN"; exit 0 when the application loads.
%%   peer_conversion.escript decode text|ber FILE...
%%       For each file "== FILE", then "ok" and one "path = value" line per
%%       leaf, or "error REASON" on one line.
%%
%% The two encodings name things differently: a termination identifier is a
%% name in text and bit fields in binary (their layout is a configuration of
%% each side), and package, event, signal, parameter and statistic names are
%% text in one and identifiers in the other. Such names print as "name" and
%% identifiers as "termination"; the SDP lines of a local or remote
%% descriptor keep their letters (the binary properties 0xB001 v, 0xB008 c,
%% 0xB00C a, 0xB00F m). Everything else prints as decoded.

-mode(compile).

main(["info"]) ->
    load(),
    {ok, Vsn} = application:get_key(megaco, vsn),
    io:format("megaco ~s~n", [Vsn]);
main(["decode", Codec | Files]) ->
    load(),
    lists:foreach(
      fun(File) ->
              io:format("== ~s~n", [File]),
              case decode(Codec, File) of
                  {ok, Message} -> io:put_chars(["ok\n", leaves(normal(Message), [])]);
                  {error, Reason} -> io:format("error ~s~n", [flat(Reason)])
              end
      end, Files);
main(_) ->
    io:format(standard_error, "usage: peer_conversion.escript info | decode text|ber FILE...~n", []),
    halt(2).

load() ->
    case application:load(megaco) of
        ok -> ok;
        {error, {already_loaded, megaco}} -> ok;
        Error ->
            io:format(standard_error, "megaco does not load: ~p~n", [Error]),
            halt(3)
    end.

decode(Codec, File) ->
    {ok, Bin} = file:read_file(File),
    Result = case Codec of
                 "text" -> catch megaco_pretty_text_encoder:decode_message([], dynamic, Bin);
                 "ber" -> catch megaco_ber_encoder:decode_message([native], 1, Bin)
             end,
    case Result of
        {ok, Message} -> {ok, Message};
        {error, Reason} -> {error, Reason};
        Other -> {error, Other}
    end.

%% Records whose first field is a name.
named('ObservedEvent') -> true;
named('RequestedEvent') -> true;
named('SecondRequestedEvent') -> true;
named('EventSpec') -> true;
named('Signal') -> true;
named('SigParameter') -> true;
named('EventParameter') -> true;
named('StatisticsParameter') -> true;
named('PackagesItem') -> true;
named(_) -> false.

sdp_letter([0, 0, 16#B0, 16#01]) -> "v";
sdp_letter([0, 0, 16#B0, 16#08]) -> "c";
sdp_letter([0, 0, 16#B0, 16#0C]) -> "a";
sdp_letter([0, 0, 16#B0, 16#0F]) -> "m";
sdp_letter([C]) when C >= $a, C =< $z -> [C];
sdp_letter(_) -> name.

normal({'TerminationID', _, _}) -> termination;
normal(Term) when is_tuple(Term), element(1, Term) =:= megaco_term_id -> termination;
normal({'PropertyParm', Name, Value, Extra}) ->
    {'PropertyParm', sdp_letter(Name), normal(Value), normal(Extra)};
normal(Term) when is_tuple(Term), tuple_size(Term) > 1 ->
    [Tag | Fields] = tuple_to_list(Term),
    case named(Tag) of
        true -> list_to_tuple([Tag, name | [normal(F) || F <- tl(Fields)]]);
        false -> list_to_tuple([Tag | [normal(F) || F <- Fields]])
    end;
normal(Term) when is_list(Term) -> [normal(E) || E <- Term];
normal(Term) -> Term.

flat(Term) ->
    lists:flatten(string:replace(lists:flatten(io_lib:format("~0p", [Term])), "\n", " ", all)).

%% A property (an SDP line or a package property) is one leaf without its
%% list position, so a property one side lacks shows as one missing line.
leaves(Term, Path) when is_tuple(Term), tuple_size(Term) > 1, is_atom(element(1, Term)) ->
    Name = atom_to_list(element(1, Term)),
    [leaves(element(N, Term), [Name ++ "." ++ integer_to_list(N - 1) | Path])
     || N <- lists:seq(2, tuple_size(Term))];
leaves(Term, Path) when is_list(Term), Term =/= [] ->
    case ascii(Term) of
        true -> leaf(Term, Path);
        false ->
            [case is_tuple(E) andalso element(1, E) =:= 'PropertyParm' of
                 true ->
                     [_ | Fields] = tuple_to_list(E),
                     leaf({fields, Fields}, ["PropertyParm" | Path]);
                 false ->
                     leaves(E, ["[" ++ integer_to_list(I) ++ "]" | Path])
             end
             || {I, E} <- lists:zip(lists:seq(1, length(Term)), Term)]
    end;
leaves(Term, Path) -> leaf(Term, Path).

leaf(Term, Path) ->
    [lists:join("/", lists:reverse(Path)), " = ", value(Term), "\n"].

value({fields, Fields}) -> lists:join(" ", [value(F) || F <- Fields]);
value([]) -> "[]";
value(Term) when is_list(Term) ->
    case ascii(Term) of
        true -> io_lib:write_string(Term);
        false -> ["[", lists:join(",", [value(E) || E <- Term]), "]"]
    end;
value(Term) -> io_lib:format("~0p", [Term]).

ascii(List) ->
    lists:all(fun(C) -> is_integer(C) andalso C >= 32 andalso C =< 126 end, List).
