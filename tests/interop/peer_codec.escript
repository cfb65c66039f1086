#!/usr/bin/env escript
%% -*- erlang -*-
%%! -noshell
%%
%% Drives the Erlang/OTP megaco text codecs as a black box, through their
%% interfaces only: the encoder modules megaco_pretty_text_encoder,
%% megaco_compact_text_encoder and megaco_ber_encoder (decode_message/3,
%% encode_message/3), megaco_flex_scanner (is_enabled/0, start/0) and
%% megaco_binary_term_id (decode/2, encode/2).
%%
%%   peer_codec.escript info
%%       "megaco VSN flex yes|no"; exit 0 when the application loads.
%%   peer_codec.escript decode CODEC FILE...
%%       For each file "== FILE", then "ok" and the decoded message as one
%%       "path = value" line per leaf, or "error REASON" on one line.
%%   peer_codec.escript encode DECODER ENCODER OUTDIR FILE...
%%       Decodes each file and writes the message again into OUTDIR under the
%%       same base name; prints "== FILE ok" or "== FILE error REASON".
%%
%% CODEC, DECODER and ENCODER are pretty or compact (the text codecs; a
%% "-flex" suffix on a decoder selects the flex scanner), ber (the binary
%% codec, megaco_ber_encoder with the configuration [native], its
%% termination identifiers translated to and from megaco_term_id records by
%% megaco_binary_term_id with ?TERM_ID_LAYOUT) or ber-native (the binary codec
%% with the identifiers kept as their octets).
%%
%% The leaf lines are canonical: two decodes of equal messages print equal
%% lines. A path names, from the top, each record with the position of the
%% field taken (Record.N, N from 1) and each list element ([I], I from 1);
%% a leaf value is an Erlang term, a list of printable ASCII characters in
%% double quotes (so the output is ASCII). A property (PropertyParm: an SDP
%% line or a package property) is one leaf without its list position.

-mode(compile).

%% The layout of binary termination identifiers given to the peer: three
%% levels of 8, 8 and 16 bits, most significant first.
-define(TERM_ID_LAYOUT, [8, 8, 16]).

main(["info"]) ->
    load(),
    {ok, Vsn} = application:get_key(megaco, vsn),
    Flex = case catch megaco_flex_scanner:is_enabled() of
               true -> "yes";
               _ -> "no"
           end,
    io:format("megaco ~s flex ~s~n", [Vsn, Flex]);
main(["decode", Codec | Files]) ->
    load(),
    {Module, Config} = codec(Codec),
    lists:foreach(
      fun(File) ->
              io:format("== ~s~n", [File]),
              case decode(Module, Config, File) of
                  {ok, Message} ->
                      io:put_chars(["ok\n", leaves(Message)]);
                  {error, Reason} ->
                      io:format("error ~s~n", [one_line(Reason)])
              end
      end, Files);
main(["encode", Decoder, Encoder, OutDir | Files]) ->
    load(),
    {DecModule, DecConfig} = codec(Decoder),
    {EncModule, EncConfig} = codec(Encoder),
    lists:foreach(
      fun(File) ->
              Result =
                  case decode(DecModule, DecConfig, File) of
                      {ok, Message} ->
                          case catch encode(EncModule, EncConfig, Message) of
                              {ok, Bin} ->
                                  Out = filename:join(OutDir, filename:basename(File)),
                                  ok = file:write_file(Out, Bin),
                                  "ok";
                              Other ->
                                  "error " ++ one_line(Other)
                          end;
                      {error, Reason} ->
                          "error " ++ one_line(Reason)
                  end,
              io:format("== ~s ~s~n", [File, Result])
      end, Files);
main(_) ->
    io:format(standard_error,
              "usage: peer_codec.escript info | decode CODEC FILE... | "
              "encode DECODER ENCODER OUTDIR FILE...~n", []),
    halt(2).

encode(ber, Layout, Message) ->
    case catch term_ids(encode, Layout, Message) of
        {ok, Native} -> megaco_ber_encoder:encode_message([native], 1, Native);
        Other -> {error, Other}
    end;
encode(Module, Config, Message) ->
    Module:encode_message(Config, 1, Message).

%% The binary codec's [native] form keeps termination identifiers as their
%% octets; megaco_binary_term_id translates them with a layout, to and from
%% the megaco_term_id records the text codecs use.
term_ids(_, native, Message) ->
    {ok, Message};
term_ids(Direction, Layout, Message) ->
    {ok, term_ids1(Direction, Layout, Message)}.

term_ids1(decode, Layout, {'TerminationID', _, _} = Id) ->
    {ok, Named} = megaco_binary_term_id:decode(Layout, Id),
    Named;
term_ids1(encode, Layout, {megaco_term_id, _, _} = Id) ->
    {ok, Native} = megaco_binary_term_id:encode(Layout, Id),
    Native;
term_ids1(Direction, Layout, Term) when is_tuple(Term) ->
    list_to_tuple([term_ids1(Direction, Layout, E) || E <- tuple_to_list(Term)]);
term_ids1(Direction, Layout, Term) when is_list(Term) ->
    [term_ids1(Direction, Layout, E) || E <- Term];
term_ids1(_, _, Term) -> Term.

load() ->
    case application:load(megaco) of
        ok -> ok;
        {error, {already_loaded, megaco}} -> ok;
        Error ->
            io:format(standard_error, "megaco does not load: ~p~n", [Error]),
            halt(3)
    end.

codec("ber") -> {ber, ?TERM_ID_LAYOUT};
codec("ber-native") -> {ber, native};
codec("pretty") -> {megaco_pretty_text_encoder, []};
codec("compact") -> {megaco_compact_text_encoder, []};
codec("pretty-flex") -> {megaco_pretty_text_encoder, flex()};
codec("compact-flex") -> {megaco_compact_text_encoder, flex()};
codec(Other) ->
    io:format(standard_error, "unknown codec ~s~n", [Other]),
    halt(2).

flex() ->
    case get(flex) of
        undefined ->
            {ok, Port} = megaco_flex_scanner:start(),
            put(flex, [{flex, Port}]),
            get(flex);
        Config -> Config
    end.

%% Some refusals are thrown by the scanner rather than returned.
decode(ber, Layout, File) ->
    {ok, Bin} = file:read_file(File),
    case catch megaco_ber_encoder:decode_message([native], 1, Bin) of
        {ok, Message} ->
            case catch term_ids(decode, Layout, Message) of
                {ok, Named} -> {ok, Named};
                Other -> {error, Other}
            end;
        {error, Reason} -> {error, Reason};
        {'EXIT', Reason} -> {error, {exit, Reason}};
        Other -> {error, Other}
    end;
decode(Module, Config, File) ->
    {ok, Bin} = file:read_file(File),
    case catch Module:decode_message(Config, dynamic, Bin) of
        {ok, Message} -> {ok, Message};
        {error, Reason} -> {error, Reason};
        {'EXIT', Reason} -> {error, {exit, Reason}};
        Other -> {error, Other}
    end.

%% The reason alone, without the token list and the input echoed back.
one_line(Reason) when is_list(Reason) ->
    case lists:keyfind(reason, 1, Reason) of
        {reason, R} -> one_line(R);
        Tuple when is_tuple(Tuple) -> flat(list_to_tuple(tl(tuple_to_list(Tuple))));
        false -> flat(Reason)
    end;
one_line(Reason) -> flat(Reason).

flat(Term) ->
    lists:flatten(io_lib:format("~0p", [Term])).

leaves(Term) -> leaves(Term, []).

%% A property (a line of SDP, or a package property) is one leaf, named
%% without its position in its list, so that a property one side lacks shows
%% as one missing line rather than as every later line moved.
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
